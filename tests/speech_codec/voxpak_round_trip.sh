#!/usr/bin/env bash
# Compresses a speech clip with voxpak, expands the clip again, and checks
# the expanded wave's length, alignment and quality. Given a hash file, it
# also requires the clip file and the expanded wave to hash to the values
# there: any change to what the codec writes or plays shows up and must come
# with new hashes, which it prints on a mismatch.
#   voxpak_round_trip.sh <voxpak> <expanded_check> <clip.wav> <work folder> [hash file]
set -euo pipefail
voxpak=$1 check=$2 clip=$3 work=$4 hashes=${5:-}
rm -rf "$work"
mkdir -p "$work/expanded"
cp "$clip" "$work/speech.wav"
(cd "$work" && "$voxpak" -c speech.wav)
cp "$work/speech.lh" "$work/expanded/speech.lh"
(cd "$work/expanded" && "$voxpak" speech.lh)
"$check" "$work/speech.wav" "$work/expanded/speech.wav" 8.0
[ -n "$hashes" ] || exit 0
actual=$(cd "$work" && sha256sum speech.lh expanded/speech.wav)
if [ "$actual" != "$(grep -v '^#' "$hashes")" ]; then
  echo "the clip file or the expanded wave changed; if that is meant, put these lines into $hashes:"
  printf '%s\n' "$actual"
  exit 1
fi
echo "clip file and expanded wave hash as expected"

#!/usr/bin/env bash
# Converts speech in many PCM formats with the native voxpak and with
# another build's voxpak and codec library, run through a runner command
# (Wine, qemu-user), as voxpak -c --convert, and requires byte-identical
# clip files and messages: the resampler must give the same bits on every
# build.
#   cross_build_conversion.sh <native voxpak> <corpus folder> <work folder>
#                             <other voxpak> <other codec library> <runner> [runner arguments...]
set -euo pipefail
native=$1 corpus=$2 work=$3 other=$4 other_library=$5
shift 5
runner=("$@")
rm -rf "$work"
mkdir -p "$work/native" "$work/other"
cp "$other" "$other_library" "$work/other/"
mapfile -t sources < <(find "$corpus" -name '*.wav' | LC_ALL=C sort | head -n 2)
[ ${#sources[@]} -gt 0 ] || { echo "no wave files in $corpus" >&2; exit 1; }
# rate, channels and sox's sample options of each format made.
formats=("6000 1 -b 16" "11025 1 -b 8" "22050 2 -b 16" "44100 2 -b 24" "44101 1 -b 16"
         "48000 2 -e floating-point -b 32" "96000 3 -b 32" "192000 2 -e floating-point -b 32")
names=()
for source in "${sources[@]}"; do
  base=$(basename "$source" .wav)
  for format in "${formats[@]}"; do
    read -r rate channels options <<<"$format"
    name="${base}_${rate}_${channels}.wav"
    # A little gain, so that some peaks go past full scale and are limited.
    sox -V1 "$source" -r "$rate" -c "$channels" $options "$work/native/$name" gain 3 rate -v
    cp "$work/native/$name" "$work/other/$name"
    names+=("$name")
  done
done
(cd "$work/native" && "$native" -c --convert "${names[@]}") 2>"$work/native.messages"
(cd "$work/other" && "${runner[@]}" "./$(basename "$other")" -c --convert "${names[@]}") 2>"$work/other.messages"
status=0
for name in "${names[@]}"; do
  cmp "$work/native/${name%.wav}.lh" "$work/other/${name%.wav}.lh" || status=1
done
tr -d '\r' <"$work/other.messages" | cmp - "$work/native.messages" || status=1
echo "compared ${#names[@]} converted clips: $([ $status -eq 0 ] && echo identical || echo DIFFERENT)"
exit $status

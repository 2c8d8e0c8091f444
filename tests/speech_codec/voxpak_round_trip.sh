#!/usr/bin/env bash
# Compresses a speech clip with voxpak, expands the clip again, and checks
# the expanded wave's length, alignment and quality.
#   voxpak_round_trip.sh <voxpak> <expanded_check> <clip.wav> <work folder>
set -euo pipefail
voxpak=$1 check=$2 clip=$3 work=$4
rm -rf "$work"
mkdir -p "$work/expanded"
cp "$clip" "$work/speech.wav"
(cd "$work" && "$voxpak" -c speech.wav)
cp "$work/speech.lh" "$work/expanded/speech.lh"
(cd "$work/expanded" && "$voxpak" speech.lh)
"$check" "$work/speech.wav" "$work/expanded/speech.wav" 8.0

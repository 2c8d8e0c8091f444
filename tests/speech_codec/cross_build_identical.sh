#!/usr/bin/env bash
# Compresses and expands every file of a corpus with the native voxpak and
# with another build's voxpak and codec library, run through a runner
# command (Wine, qemu-user), and requires byte-identical clip files and
# expanded waves.
#   cross_build_identical.sh <native voxpak> <corpus folder> <work folder>
#                            <other voxpak> <other codec library> <runner> [runner arguments...]
set -euo pipefail
native=$1 corpus=$2 work=$3 other=$4 other_library=$5
shift 5
runner=("$@")
program=./$(basename "$other")
rm -rf "$work"
mkdir -p "$work/native/x" "$work/other/x"
# The other build's program runs from the folder of its files, its library beside it.
cp "$other" "$other_library" "$work/other/"
cp "$other" "$other_library" "$work/other/x/"
mapfile -t clips < <(find "$corpus" -name '*.wav' | LC_ALL=C sort)
[ ${#clips[@]} -gt 0 ] || { echo "no wave files in $corpus" >&2; exit 1; }
for clip in "${clips[@]}"; do
  cp "$clip" "$work/native/"
  cp "$clip" "$work/other/"
done
(cd "$work/native" && "$native" -c ./*.wav)
(cd "$work/other" && "${runner[@]}" "$program" -c ./*.wav)
# Both expand the native clips, each into a folder of its own.
cp "$work"/native/*.lh "$work/native/x/"
cp "$work"/native/*.lh "$work/other/x/"
(cd "$work/native/x" && "$native" ./*.lh)
(cd "$work/other/x" && "${runner[@]}" "$program" ./*.lh)
status=0
for clip in "${clips[@]}"; do
  name=$(basename "$clip" .wav)
  cmp "$work/native/$name.lh" "$work/other/$name.lh" || status=1
  cmp "$work/native/x/$name.wav" "$work/other/x/$name.wav" || status=1
done
echo "compared ${#clips[@]} clips and their expanded waves: $([ $status -eq 0 ] && echo identical || echo DIFFERENT)"
exit $status

#!/usr/bin/env bash
# Compresses and expands the first files of a corpus with the native voxpak
# and with voxpak.exe and ST80W.dll under Wine, and requires byte-identical
# clip files and expanded waves.
#   cross_build_identical.sh <native voxpak> <windows bin folder> <wine-run.sh>
#                            <wine-prefix.sh> <corpus folder> <work folder> <count>
set -euo pipefail
native=$1 windows_bin=$2 wine_run=$3 wine_prefix=$4 corpus=$5 work=$6 count=$7
rm -rf "$work"
mkdir -p "$work/native" "$work/windows"
bash "$wine_prefix" "$work/prefix" >/dev/null
cp "$windows_bin/voxpak.exe" "$windows_bin/ST80W.dll" "$work/windows/"
mapfile -t clips < <(find "$corpus" -name '*.wav' | LC_ALL=C sort | head -n "$count")
[ ${#clips[@]} -gt 0 ] || { echo "no wave files in $corpus" >&2; exit 1; }
for clip in "${clips[@]}"; do
  cp "$clip" "$work/native/"
  cp "$clip" "$work/windows/"
done
(cd "$work/native" && "$native" -c ./*.wav)
(cd "$work/windows" && "$wine_run" "$work/prefix" ./voxpak.exe -c ./*.wav)
# Both expand the native clips, each into a folder of its own.
mkdir -p "$work/native/x" "$work/windows/x"
cp "$work"/native/*.lh "$work/native/x/"
cp "$work"/native/*.lh "$work/windows/x/"
cp "$work/windows/voxpak.exe" "$work/windows/ST80W.dll" "$work/windows/x/"
(cd "$work/native/x" && "$native" ./*.lh)
(cd "$work/windows/x" && "$wine_run" "$work/prefix" ./voxpak.exe ./*.lh)
status=0
for clip in "${clips[@]}"; do
  name=$(basename "$clip" .wav)
  cmp "$work/native/$name.lh" "$work/windows/$name.lh" || status=1
  cmp "$work/native/x/$name.wav" "$work/windows/x/$name.wav" || status=1
done
echo "compared ${#clips[@]} clips and their expanded waves: $([ $status -eq 0 ] && echo identical || echo DIFFERENT)"
exit $status

#!/usr/bin/env bash
# Compresses the demo speech clip with the installed voxpak, natively and as
# voxpak.exe under Wine, expands each clip again, and says what it made.
# Called by ./run.sh demo after the build; expects dist/ to be installed.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

sample=corpus/demo/sample.wav
[ -f "$sample" ] || bash tools/make_corpus.sh "$root" >/dev/null

demo=build/demo
rm -rf "$demo"

# Runs one build's voxpak over the sample in a folder of its own:
# folder/original.wav -> original.lh, then expanded/original.lh -> original.wav.
run_demo() {  # folder, command...
  local folder=$1
  shift
  mkdir -p "$folder/expanded"
  cp "$sample" "$folder/original.wav"
  (cd "$folder" && "$@" -c original.wav)
  cp "$folder/original.lh" "$folder/expanded/original.lh"
  (cd "$folder/expanded" && "$@" original.lh)
}

prefix=$root/build/windows/wineprefix
bash cmake/wine-prefix.sh "$prefix"
run_demo "$demo/linux" "$root/dist/linux/voxpak"
run_demo "$demo/windows" "$root/cmake/wine-run.sh" "$prefix" "$root/dist/windows/voxpak.exe"
# Wine's server and helpers outlive the program by a few seconds; the demo
# ends when they have, so that nothing of it still runs or holds files.
WINEPREFIX=$prefix wineserver -w

size() { stat -c %s "$1"; }
echo
echo "Demo: voxpak compressed a speech clip into a clip file and expanded that again,"
echo "natively (dist/linux/voxpak) and as dist/windows/voxpak.exe under Wine."
echo "  Input: $sample ($(size "$sample") bytes, 8000 Hz 16-bit mono), copied to original.wav"
for build in linux windows; do
  folder=$demo/$build
  echo "  $build, in $folder:"
  echo "    voxpak -c original.wav            wrote original.lh ($(size "$folder/original.lh") bytes)"
  echo "    voxpak original.lh, in expanded/  wrote expanded/original.wav" \
       "($(size "$folder/expanded/original.wav") bytes, 22050 Hz 8-bit)"
done
if cmp -s "$demo/linux/original.lh" "$demo/windows/original.lh" &&
   cmp -s "$demo/linux/expanded/original.wav" "$demo/windows/expanded/original.wav"; then
  echo "  The Linux and Windows builds made byte-identical clips and expanded waves."
else
  echo "  The Linux and Windows builds made different files." >&2
  exit 1
fi
# Length, alignment and segmental SNR of the expanded clip against the original.
echo "  The expanded clip against the input: $(build/native/tests/expanded_check "$sample" "$demo/linux/expanded/original.wav" 0)"
echo "Listen: play $demo/linux/original.wav and play $demo/linux/expanded/original.wav"
echo "  (play comes with sox, which ./run.sh installs; any player of wave files will do)"

#!/usr/bin/env bash
# Refreshes the README's screenshots from the window tests: runs the tests
# that take them in the Windows build, then crops each full-display shot to
# the windows on it (the display around them is black).
#   readme_screenshots.sh [Windows build folder]     writes docs/screenshots/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/windows}
shots=$build/tests/screenshots
target=$root/docs/screenshots

rm -f "$shots"/*.png
ctest --test-dir "$build" -R 'quillmend_shell_window_test|quillmend_batch_window_test' >/dev/null

mkdir -p "$target"
crop() {  # window test's shot, README's name
  [ -f "$shots/$1" ] || { echo "screenshots: the window tests wrote no $1" >&2; exit 1; }
  # Without time stamps, so that the same picture gives the same file.
  convert "$shots/$1" -trim +repage -strip -define png:exclude-chunks=date,time "$target/$2"
  echo "$target/$2"
}
crop quillmend_main_window.png main_window.png
# The second of three runs: the bar a third full.
crop batch_progress_run2.png batch_in_progress.png

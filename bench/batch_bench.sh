#!/usr/bin/env bash
# Times a batch of speech clips through quillmend.exe, one run at a time and
# with as many at once as the machine has processors, against voxpak.exe
# alone, under Wine on a private X display, and prints the figures.
#   bench/batch_bench.sh [windows build folder] [clip folder] [clips] [rounds]
# Defaults: build/windows, corpus/test (tools/make_corpus.sh makes it), 200, 3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=$(realpath "${1:-build/windows}")
clips=$(realpath "${2:-corpus/test}")
count=${3:-200}
rounds=${4:-3}

[ -d "$clips" ] || bash tools/make_corpus.sh "$root" >/dev/null
cmake --build "$build" -j8 --target batch_bench >/dev/null

session_script=tests/string_tool/window/window_session.sh
session=$build/bench/batch-session
bash cmake/wine-prefix.sh "$build/wineprefix"
sh "$session_script" start "$session" "$build/wineprefix"
trap 'sh "$session_script" stop "$session"' EXIT
sh "$session_script" run "$session" "$build/bin/batch_bench.exe" "$clips" "$count" "$rounds"

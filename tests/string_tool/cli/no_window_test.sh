#!/usr/bin/env bash
# quillmend.exe given arguments shows no window, on a display where it could:
# during "compress", a stand-in voxpak.exe counts the visible windows of the
# program that started it. Runs in the window tests' session.
#   no_window_test.sh <window session script> <session folder>
#                     <window_counting_voxpak.exe> <quillmend.exe>
set -euo pipefail
session_script=$1
session=$2
voxpak=$3
quillmend=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$voxpak" "$work/voxpak.exe"
: >"$work/ST80W.dll"  # the stand-in loads none, but a batch wants it beside voxpak.exe
: >"$work/a.wav"
cd "$work"
summary=$(sh "$session_script" run "$session" "$quillmend" compress a.wav | tr -d '\r')
[ "$summary" = "All 1 wav files converted." ] || { echo "FAILED: summary [$summary]" >&2; exit 1; }
seen=$(cat a.lh)
[ "$seen" = "windows of the caller: 0" ] || { echo "FAILED: $seen" >&2; exit 1; }
echo "quillmend.exe showed no window"

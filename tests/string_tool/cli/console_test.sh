#!/usr/bin/env bash
# quillmend.exe given arguments, started from a console program that hands it
# no standard streams (as a shell at a console prompt starts a window
# program): its output must appear on that console, and its exit status
# must come back. The console is a pseudo-terminal made by script(1), since
# the tests run without one.
#   console_test.sh <Wine prefix> <console_caller.exe> <quillmend.exe>
set -euo pipefail
prefix=$1
caller=$2
quillmend=$3
root=$(cd "$(dirname "$0")/../../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Runs quillmend.exe with the arguments through the caller; prints what the
# caller saw: "exit status N", then the console's lines.
on_console() {
  local command
  command=$(printf '%q ' "$root/cmake/wine-run.sh" "$prefix" "$caller" "$(windows_path "$work/seen.txt")" \
                         "$(windows_path "$quillmend")" "$@")
  rm -f "$work/seen.txt"
  (cd "$work" && script -qec "$command" /dev/null >/dev/null)
  cat "$work/seen.txt"
}

expect() {  # what, actual, expected
  if [ "$2" != "$3" ]; then
    printf 'FAILED: %s\n--- seen:\n%s\n--- expected:\n%s\n' "$1" "$2" "$3" >&2
    exit 1
  fi
}

version=$(sed -n 's/^project(VoxpakQuillmend VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
expect "--version" "$(on_console --version)" "$(printf 'exit status 0\nquillmend %s' "$version")"

printf 'YesNoAbort' >"$work/s.wch"
printf '\x05\x00\x00\x00\x03\x00\x05\x00\x00\x00\x05\x00\x0a\x00' >"$work/s.idx"
expect "export" "$(on_console export s.wch l.txt)" \
  "$(printf 'exit status 0\n5 records written to text file.\n3 lines written.')"
# The file and the system's reason (in Wine's words) follow the first line.
expect "an error" "$(on_console export absent.wch l.txt)" \
  "$(printf 'exit status 1\nabsent.wch: Error opening the wch file.\nabsent.wch\nFile not found.')"
expect "an error naming a file in another script" "$(on_console export клип.wch l.txt)" \
  "$(printf 'exit status 1\nклип.wch: Error opening the wch file.\nклип.wch\nFile not found.')"
expect "a usage error" "$(on_console frob | head -2)" \
  "$(printf 'exit status 2\nquillmend: unknown command frob')"
echo "quillmend.exe wrote to its caller's console"

#!/usr/bin/env bash
# A link at a name that the programs take for their own (a leftover of an
# ended run, a backup of the string file pair) is neither removed nor
# followed: the link and the file it leads to stay as they were, while a
# real leftover of an ended run is removed.
#   links_at_our_names.sh <work folder> <voxpak> <quillmend> [runner...]
set -euo pipefail
work=$1 voxpak=$2 quillmend=$3
shift 3
rm -rf "$work"
mkdir -p "$work/out"
cd "$work/out"
fail() { echo "FAIL: $*"; exit 1; }

# A process id that no running process has.
ended=4000000
while kill -0 "$ended" 2>/dev/null; do ended=$((ended + 4)); done

# 0.1 s of silence, 8000 Hz 16-bit mono.
{ printf 'RIFF\x64\x06\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00'
  printf '\x80\x3e\x00\x00\x02\x00\x10\x00data\x40\x06\x00\x00'
  head -c 1600 /dev/zero; } > a.wav
printf "the user's clip\n" > ../kept.lh
ln -s ../kept.lh "a.lh.~$ended-0.tmp"
ln -s ../nowhere "a.lh.~$ended-1.tmp"
printf 'left by a killed run\n' > "a.lh.~$ended-2.tmp"
"$@" "$voxpak" -c a.wav || fail "voxpak -c a.wav failed"
[ -s a.lh ] || fail "no clip file"
[ "$(cat ../kept.lh)" = "the user's clip" ] || fail "the file behind a leftover's name was removed"
[ -L "a.lh.~$ended-0.tmp" ] && [ -L "a.lh.~$ended-1.tmp" ] || fail "a link at a leftover's name was removed"
[ ! -e "a.lh.~$ended-2.tmp" ] || fail "the leftover of an ended run stayed"

# An import into a pair without an idx file drops an earlier idx backup.
printf 'Hi' > s.wch
printf "the user's index\n" > ../kept.idx
ln -s ../kept.idx s.idx.quillmend-backup
printf '0\tNew\r\n' > l.txt
"$@" "$quillmend" import l.txt s.wch || fail "quillmend import failed"
[ "$(cat s.wch)" = New ] || fail "the pair was not replaced"
[ "$(cat ../kept.idx)" = "the user's index" ] || fail "the file behind a backup's name was removed"
[ -L s.idx.quillmend-backup ] || fail "a link at a backup's name was removed"
echo "links at our names stayed, and so did the files they lead to"

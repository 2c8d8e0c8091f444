#!/usr/bin/env bash
# A link at a name that the programs take for their own (a leftover of an
# ended run, a backup of the string file pair, the batch report) is neither
# removed nor followed: the link and the file it leads to stay as they were,
# while a real leftover of an ended run is removed. A link at a name the user
# gave (the pair, the listing) is written through: the file it leads to is
# replaced, and the link stays.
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

# The next import would put the old idx at that backup name: it is refused.
printf '0\tNewer\r\n' > l2.txt
if "$@" "$quillmend" import l2.txt s.wch > import.out 2>&1; then fail "an import replaced a link at a backup name"; fi
grep -q 's.idx.quillmend-backup' import.out || fail "the refusal did not name the backup: $(cat import.out)"
[ "$(cat s.wch)" = New ] || fail "a refused import changed the pair"
[ -L s.idx.quillmend-backup ] && [ "$(cat ../kept.idx)" = "the user's index" ] ||
  fail "a link at a backup name, or its file, was replaced"

# A pair and a listing reached through links: written where the links lead,
# the backups beside the real files.
mkdir -p ../game
printf 'old' > ../game/g.wch
printf '\001\000\000\000\003\000' > ../game/g.idx
printf '0\tNew\r\n' > ../game/g.txt
printf '0\tNew\r\n' > expected.txt
ln -s ../game/g.wch g.wch
ln -s ../game/g.idx g.idx
ln -s ../game/g.txt g.txt
"$@" "$quillmend" import g.txt g.wch || fail "import through links failed"
[ -L g.wch ] && [ -L g.idx ] || fail "a link to the pair was replaced"
[ "$(cat ../game/g.wch)" = New ] || fail "the file behind the wch link was not replaced"
[ "$(cat ../game/g.wch.quillmend-backup)" = old ] || fail "the backup is not beside the real wch file"
[ ! -e g.wch.quillmend-backup ] && [ ! -e g.idx.quillmend-backup ] || fail "a backup was kept beside a link"
printf 'edited\r\n' > ../game/g.txt
"$@" "$quillmend" export --force g.wch g.txt || fail "export through a link failed"
[ -L g.txt ] || fail "the link to the listing was replaced"
cmp -s ../game/g.txt expected.txt || fail "the file behind the listing's link was not written"

# A link at the report's name: the report is not written there.
printf "the user's notes\n" > ../notes.txt
ln -s ../notes.txt ParlConvErrors.txt
printf 'not a wave' > bad.wav
"$@" "$quillmend" compress bad.wav > compress.out 2>&1 || true
[ -L ParlConvErrors.txt ] && [ "$(cat ../notes.txt)" = "the user's notes" ] ||
  fail "the report was written through a link at its name"
echo "links at our names stayed, and so did the files they lead to; links the user gave were written through"

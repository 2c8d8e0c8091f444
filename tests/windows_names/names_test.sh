#!/usr/bin/env bash
# The Windows programs under Wine with names that the old 8-bit code page
# cannot spell (a Cyrillic wave in a Greek-named folder), a wave name holding
# a '"', and names that Windows would read as other names (a dot or a space
# at the end); and a voxpak.exe without the manifest, as an older Windows
# runs it, with a name its code page cannot spell.
#   names_test.sh <Wine prefix> <folder of voxpak.exe, ST80W.dll and quillmend.exe>
#                 <voxpak.exe without the manifest>
set -euo pipefail
prefix=$1
programs=$2
voxpak_in_system_code_page=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Wine reads the arguments and the file names of the Unix side as UTF-8.
export LC_ALL=C.UTF-8

# shellcheck source=../support/script_checks.sh
source "$root/tests/support/script_checks.sh"
# Runs a program, prints its standard output and error (CRs dropped) and
# then "exit N".
run() {
  local status=0
  "$root/cmake/wine-run.sh" "$prefix" "$@" >"$work/out.txt" 2>&1 || status=$?
  tr -d '\r' <"$work/out.txt"
  echo "exit $status"
}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# A wave of two 20 ms blocks of silence: 8000 Hz, 16-bit, mono, 640 data
# bytes, which compresses into a clip of 48 bytes.
make_wave() {
  {
    printf 'RIFF\xa4\x02\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00'
    printf '\x40\x1f\x00\x00\x80\x3e\x00\x00\x02\x00\x10\x00data\x80\x02\x00\x00'
    head -c 640 /dev/zero
  } >"$1"
}

folder="$work/φωνές"
mkdir "$folder"
cd "$folder"

# Voxpak: a Cyrillic name both ways, given bare and as a whole Windows path.
make_wave клип.wav
expect_equal "voxpak -c клип.wav" "$(run "$programs/voxpak.exe" -c клип.wav)" "exit 0"
expect_equal "клип.lh" "$(wc -c <клип.lh)" "48"
mkdir назад
cp клип.lh назад/
expect_equal "voxpak клип.lh" "$(run "$programs/voxpak.exe" "$(windows_path "$folder/назад/клип.lh")")" "exit 0"
[ -s назад/клип.wav ] || fail "voxpak did not expand назад/клип.lh into назад/клип.wav"

# Quillmend runs Voxpak on it through the command line it builds.
rm клип.lh
expect_equal "quillmend compress клип.wav" "$(run "$programs/quillmend.exe" compress клип.wav)" \
  "$(printf 'All 1 wav files converted.\nexit 0')"
expect_equal "клип.lh through quillmend" "$(wc -c <клип.lh)" "48"

# A '"' in a wave's name must reach Voxpak inside its one argument: split
# there, the argument would name ab.wav, which exists, and compress it.
make_wave 'a"b.wav'
make_wave ab.wav
run "$programs/quillmend.exe" compress 'a"b.wav' >/dev/null
[ ! -e ab.lh ] || fail "quillmend compress 'a\"b.wav' made Voxpak compress ab.wav"
grep -q '^a"b.lh' ParlConvErrors.txt || fail "the report does not name a\"b.lh: $(cat ParlConvErrors.txt)"

# A dot or a space at the end of a name would open another file (here the
# one without it) on Windows: both programs refuse the name and write nothing.
make_wave take.wav
for name in take.wav. 'take.wav '; do
  refusal=$(printf "Can't use the name %s: Windows drops a dot or space at the end of a name\nexit 1" "$name")
  expect_equal "voxpak -c '$name'" "$(run "$programs/voxpak.exe" -c "$name")" "$refusal"
  expect_equal "quillmend compress '$name'" "$(run "$programs/quillmend.exe" compress "$name")" "$refusal"
  [ ! -e take.lh ] || fail "'$name' was taken as take.wav"
done
# A folder keeps a space at its end, so a wave in one is taken.
mkdir 'takes '
make_wave 'takes /take.wav'
expect_equal "voxpak -c 'takes /take.wav'" "$(run "$programs/voxpak.exe" -c 'takes /take.wav')" "exit 0"
[ -e 'takes /take.lh' ] || fail "voxpak did not compress 'takes /take.wav'"
expect_equal "quillmend export into a folder ending in a dot" \
  "$(run "$programs/quillmend.exe" export strings.wch 'out./listing.txt')" \
  "$(printf "Can't use the name out./listing.txt: Windows drops a dot or space at the end of a name\nexit 1")"

# Where the code page is not UTF-8, a name it cannot spell is refused with
# its reason, not as a missing file; other names work as before.
expect_equal "voxpak without the manifest, клип.wav" "$(run "$voxpak_in_system_code_page" -c клип.wav)" \
  "$(printf "Can't use the name клип.wav: it holds characters outside this system's code page (Windows 10 version 1903 and later take them)\nexit 1")"
expect_equal "voxpak without the manifest, take.wav" "$(run "$voxpak_in_system_code_page" -c take.wav)" "exit 0"
[ -e take.lh ] || fail "voxpak without the manifest did not compress take.wav"
echo "names outside the code page, a quote and trailing dots and spaces: as expected"

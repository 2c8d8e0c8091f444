#!/usr/bin/env bash
# The release archive as a user gets it: made by tools/package.sh from the
# Windows build's installed programs, unpacked into a fresh folder, and
# quillmend.exe run from there under Wine: its version, an export, and a
# compress through the voxpak.exe and ST80W.dll beside it. The three files
# carry no debug sections and each has the project's version information,
# read back from the files by the toolchain's objdump and resource compiler.
#   release_archive_test.sh <Windows build folder> <Wine prefix> <objdump> <windres>
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
prefix=$2
objdump=$3
windres=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=../support/script_checks.sh
source "$root/tests/support/script_checks.sh"
wine_run() {
  "$root/cmake/wine-run.sh" "$prefix" "$@"
}

cmake --install "$build" --prefix "$work/dist" --component windows >/dev/null
archive=$(bash "$root/tools/package.sh" "$work/dist" "$work/out")
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$archive")
folder=$(echo "$work"/unpacked/quillmend-*-windows)
[ -d "$folder" ] || fail "the archive holds no quillmend-<version>-windows folder"
for file in quillmend.exe voxpak.exe ST80W.dll README.txt; do
  [ -f "$folder/$file" ] || fail "the archive lacks $file"
done

version=$(sed -n 's/^project(VoxpakQuillmend VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
# One value of a file's version information.
version_value() {  # file, name
  "$windres" -i "$1" -O rc | sed -n "s/^ *VALUE \"$2\", \"\(.*\)\"\$/\1/p"
}
for file in quillmend.exe voxpak.exe ST80W.dll; do
  if "$objdump" -h "$folder/$file" | grep -q ' \.debug_'; then
    fail "$file carries debug sections"
  fi
  expect_equal "$file FILEVERSION" "$("$windres" -i "$folder/$file" -O rc | sed -n 's/^ *FILEVERSION //p')" \
    "${version//./, }, 0"
  expect_equal "$file FileVersion" "$(version_value "$folder/$file" FileVersion)" "$version.0"
  expect_equal "$file ProductVersion" "$(version_value "$folder/$file" ProductVersion)" "$version.0"
  expect_equal "$file OriginalFilename" "$(version_value "$folder/$file" OriginalFilename)" "$file"
  [ -n "$(version_value "$folder/$file" FileDescription)" ] || fail "$file has no FileDescription"
  [ -n "$(version_value "$folder/$file" ProductName)" ] || fail "$file has no ProductName"
done

# The guide is plain text with CR LF line ends and covers the command line.
if grep -q $'[^\r]$\|^$' "$folder/README.txt"; then
  fail "README.txt has a line without CR LF"
fi
grep -q 'quillmend export STRINGS.wch LISTING.txt' "$folder/README.txt" ||
  fail "README.txt does not show the command line"
grep -q 'ParlConvErrors.txt' "$folder/README.txt" || fail "README.txt does not say where the report goes"

expect_equal "--version" "$(wine_run "$folder/quillmend.exe" --version | tr -d '\r')" "quillmend $version"

# An export of a pair of five records, three of them present.
mkdir "$work/theater"
cd "$work/theater"
printf 'YesNoAbort' >strings.wch
printf '\x05\x00\x00\x00\x03\x00\x05\x00\x00\x00\x05\x00\x0a\x00' >strings.idx
summary=$(wine_run "$folder/quillmend.exe" export strings.wch listing.txt | tr -d '\r')
expect_equal "export summary" "$summary" "$(printf '5 records written to text file.\n3 lines written.')"
expect_equal "listing" "$(od -An -c listing.txt | tr -s ' \n' ' ')" \
  "$(printf '0\tYes\r\n1\tNo\r\n4\tAbort\r\n' | od -An -c | tr -s ' \n' ' ')"

# A wave of two 20 ms blocks of silence: 8000 Hz, 16-bit, mono, 640 data bytes.
{
  printf 'RIFF\xa4\x02\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00'
  printf '\x40\x1f\x00\x00\x80\x3e\x00\x00\x02\x00\x10\x00data\x80\x02\x00\x00'
  head -c 640 /dev/zero
} >radio1.wav
summary=$(wine_run "$folder/quillmend.exe" compress radio1.wav | tr -d '\r')
expect_equal "compress summary" "$summary" "All 1 wav files converted."
expect_equal "clip size" "$(wc -c <radio1.lh)" "48"
echo "release archive: $(basename "$archive") unpacked and run"

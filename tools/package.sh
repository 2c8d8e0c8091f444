#!/usr/bin/env bash
# Makes the release archive of the Windows programs: a zip of one folder,
# quillmend-<version>-windows, that holds every file of the given programs
# folder and the user guide as README.txt with CR LF line ends.
#   package.sh <programs folder> <output folder>    prints the archive's path
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
programs=$1
output=$2

for program in quillmend.exe voxpak.exe ST80W.dll; do
  if [ ! -f "$programs/$program" ]; then
    echo "package: $programs/$program is missing; build first (./run.sh build)" >&2
    exit 1
  fi
done

version=$(sed -n 's/^project(VoxpakQuillmend VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=quillmend-$version-windows
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
cp "$programs"/* "$stage/$name/"
sed 's/\r*$/\r/' "$root/docs/guide.txt" >"$stage/$name/README.txt"

mkdir -p "$output"
archive=$(cd "$output" && pwd)/$name.zip
rm -f "$archive"
# A fixed time stamp, so that the same programs give the same archive.
(cd "$stage" && cmake -E tar cf "$archive" --format=zip --mtime="2000-01-01 00:00:00 UTC" "$name")
echo "$archive"

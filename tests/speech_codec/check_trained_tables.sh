#!/usr/bin/env bash
# The shipped tables give the bits of every clip their meaning, so they are
# frozen: the file must be the released one byte for byte. The encoder that
# trains the gain tables closed-loop has changed since, so the training tool,
# run as the tables' header says, no longer makes the same numbers; it must
# still run and make a file of the very same layout (every line the same
# once its numbers are set aside), so that the tables can be trained again
# for a new clip format.
#   check_trained_tables.sh <train_tables> <repo root> <work folder>
set -euo pipefail
tool=$1 root=$2 work=$3
tables=speech_codec/tables/trained_tables.cpp
released=26834fca94629b4605bd89021549b197a6803fe04b7dcfc8e632fe5074f252cc
cd "$root"
actual=$(sha256sum "$tables" | cut -d' ' -f1)
if [ "$actual" != "$released" ]; then
  echo "$tables is not the released tables (SHA-256 $actual, released $released): clips coded before would decode differently"
  exit 1
fi
# The header's command line: "//   <build>/bin/train_tables <arguments> <output>".
command=$(grep -m1 '^//   <build>/bin/train_tables ' "$tables") || { echo "$tables names no training command" >&2; exit 1; }
read -r -a arguments <<<"${command#*train_tables }"
output=${arguments[-1]}
[ "$output" = "$tables" ] || { echo "the header writes $output, not $tables" >&2; exit 1; }
unset 'arguments[-1]'
mkdir -p "$work"
"$tool" "${arguments[@]}" "$work/trained_tables.cpp" 2>"$work/training.log"
layout() { sed -E 's/-?[0-9]+(\.[0-9]*)?(e[-+]?[0-9]+)?f?/#/g' "$1"; }
if ! cmp -s <(layout "$work/trained_tables.cpp") <(layout "$tables"); then
  echo "the training tool no longer makes a file laid out as $tables; run as:"
  echo "  ${command#//   }"
  diff <(layout "$tables") <(layout "$work/trained_tables.cpp") | head -n 20
  exit 1
fi
echo "$tables is the released tables, and the training tool still makes their layout (${arguments[*]})"

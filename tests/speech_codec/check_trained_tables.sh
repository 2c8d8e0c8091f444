#!/usr/bin/env bash
# Runs the training tool as the shipped tables' header says it was run and
# requires the very same file: the tables must be what the tool makes from
# the corpus at this commit, byte for byte.
#   check_trained_tables.sh <train_tables> <repo root> <work folder>
set -euo pipefail
tool=$1 root=$2 work=$3
tables=speech_codec/tables/trained_tables.cpp
cd "$root"
# The header's command line: "//   <build>/bin/train_tables <arguments> <output>".
command=$(grep -m1 '^//   <build>/bin/train_tables ' "$tables") || { echo "$tables names no training command" >&2; exit 1; }
read -r -a arguments <<<"${command#*train_tables }"
output=${arguments[-1]}
[ "$output" = "$tables" ] || { echo "the header writes $output, not $tables" >&2; exit 1; }
unset 'arguments[-1]'
mkdir -p "$work"
"$tool" "${arguments[@]}" "$work/trained_tables.cpp" 2>"$work/training.log"
if ! cmp -s "$work/trained_tables.cpp" "$tables"; then
  echo "the training tool no longer makes $tables; retrain with:"
  echo "  ${command#//   }"
  diff "$tables" "$work/trained_tables.cpp" | head -n 20
  exit 1
fi
echo "$tables is what the training tool makes (${arguments[*]})"

#!/usr/bin/env bash
# Runs voxpak and quillmend under every address-space limit, in small steps,
# from the least under which the loader can start them to the least under
# which they succeed. At every limit a program either succeeds or ends with
# status 1 and its out-of-memory message: it never aborts without a word.
# Usage: address_space_limit_test.sh BIN_DIR
set -u
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# A 0.1 s wave of 8000 Hz 16-bit mono (a ramp), and a two-record pair.
{
  printf 'RIFF\xa4\x06\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x80\x3e\x00\x00\x02\x00\x10\x00data\x80\x06\x00\x00'
  head -c 1664 /dev/zero | tr '\0' '\020'
} > clip.wav
printf 'YesNo' > pair.wch
printf '\x02\x00\x00\x00\x03\x00\x05\x00' > pair.idx

failures=0

# Runs the command under a limit of $1 KiB; prints its status, then its messages.
run_limited() {
  local limit=$1; shift
  local messages status
  messages=$( (ulimit -v "$limit" && "$@") 2>&1 )
  status=$?
  printf '%s\n%s' "$status" "$messages"
}

check_program() {  # name, expected message, command...
  local name=$1 expected=$2; shift 2
  # The loader ends with 127 when it cannot map the program at all; find the
  # least limit above that by halving, then walk up in steps of 4 KiB.
  local low=1024 high=262144 limit result status
  while (( high - low > 4 )); do
    limit=$(( (low + high) / 2 ))
    status=$(run_limited "$limit" "$@" | head -n 1)
    if [ "$status" = 127 ]; then low=$limit; else high=$limit; fi
  done
  local seen_message=0
  for (( limit = high; ; limit += 4 )); do
    result=$(run_limited "$limit" "$@")
    status=${result%%$'\n'*}
    [ "$status" = 0 ] && break
    if [ "$status" != 127 ] && { [ "$status" != 1 ] || [[ "$result" != *"$expected"* ]]; }; then
      echo "FAIL: $name under a limit of $limit KiB ended with status $status:"
      echo "${result#*$'\n'}"
      failures=$((failures + 1))
      return
    fi
    [ "$status" = 1 ] && seen_message=1
    if (( limit > high + 65536 )); then
      echo "FAIL: $name did not succeed under $limit KiB"; failures=$((failures + 1)); return
    fi
  done
  # The walk must have passed through limits where memory ran out, or it
  # tested nothing.
  if (( seen_message == 0 )); then
    echo "FAIL: $name never ran out of memory between $high and $limit KiB"; failures=$((failures + 1)); return
  fi
  echo "ok: $name from $high to $limit KiB"
}

check_program voxpak "Not enough memory" "$bin/voxpak" -c clip.wav
check_program "quillmend export" "There is not enough memory" "$bin/quillmend" export --force pair.wch listing.txt
exit $(( failures > 0 ))

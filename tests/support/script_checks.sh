# The checks of the test scripts, sourced by them.

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

expect_equal() {  # what, actual, expected
  [ "$2" = "$3" ] || fail "$1: got [$2], expected [$3]"
}

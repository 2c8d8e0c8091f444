#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./run.sh demo    build, then compress and expand the bundled speech sample
#   ./run.sh test    build every target and run every test
#   ./run.sh build   build every target and install the programs into dist/
#   ./run.sh package build, then make the release archive of dist/windows
#                    with the user guide (dist/quillmend-<version>-windows.zip)
#   ./run.sh bench [codec [tune|test]|strings|batch|convert|all]
#                    measure: the speech codec beside reference codecs (the
#                    default; on the tuning voices, or the test voices), the
#                    string file conversions, a batch of clips through
#                    quillmend compress natively and through quillmend.exe's
#                    window and command line under Wine, or Voxpak's
#                    conversion of any PCM wave beside the codec and sox.
#                    CODEC_BENCH_LISTENER names a listener model program for
#                    the codec bench.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

# Debian packages, by what needs them.
build_packages=(cmake ninja-build g++ clang libclang-rt-14-dev googletest
                g++-mingw-w64-i686 binutils-mingw-w64-i686)
wine_packages=(wine wine32:i386 xvfb xauth fonts-wine imagemagick)
speech_packages=(asterisk-core-sounds-en-wav asterisk-core-sounds-es-wav asterisk-prompt-es-co
                 asterisk-prompt-fr-armelle asterisk-prompt-it-menardi-wav codec2-examples sox)
# The reference codecs, and klettres-data for more test voices (the corpus
# holds them whenever it is installed; the tests do without them).
bench_packages=(pkg-config libbcg729-dev libspeex-dev libopus-dev libcodec2-dev klettres-data)
# The 64-bit Arm build that the tests compare with, run under qemu-user.
aarch64_packages=(g++-aarch64-linux-gnu qemu-user)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

is_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# Installs whatever of the named packages is missing; quick when none is.
ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    is_installed "$pkg" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
     ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  echo "Installing: ${missing[*]}"
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

jobs=$(nproc 2>/dev/null || echo 2)

# The aarch64 build tree that the native tests compare with; the tests set it
# once they have built it.
aarch64_build_dir=

build_preset() {
  # The native tests compare their results with the Windows build's, and
  # with the aarch64 build's when there is one.
  local extra=()
  [ "$1" = native ] && extra=(-DWINDOWS_BUILD_DIR="$root/build/windows" -DAARCH64_BUILD_DIR="$aarch64_build_dir")
  cmake --preset "$1" "${extra[@]}" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

build_all() {
  ensure_packages "${build_packages[@]}" "${wine_packages[@]}" "${speech_packages[@]}"
  build_preset native
  build_preset windows
}

install_dist() {
  rm -rf dist
  cmake --install build/native --prefix "$root/dist/linux" --component linux >/dev/null
  cmake --install build/windows --prefix "$root/dist/windows" --component windows >/dev/null
  echo "Installed:"
  find dist -type f | sort | sed 's/^/  /'
}

run_tests() {
  local status=0
  ensure_packages "${build_packages[@]}" "${wine_packages[@]}" "${speech_packages[@]}" "${aarch64_packages[@]}"
  # Only voxpak and its codec library for aarch64 (the preset's targets).
  build_preset aarch64
  aarch64_build_dir=$root/build/aarch64
  build_all
  build_preset sanitize
  for preset in native sanitize; do
    echo "== tests: $preset"
    ctest --preset "$preset" -j "$jobs" || status=1
  done
  echo "== tests: windows"
  # Wine itself now and then faults inside a test process on a loaded machine
  # (at its exit, after every check passed); a test that fails again when it
  # is run alone fails the run.
  if ! ctest --preset windows -j "$jobs"; then
    echo "== tests: windows, the failed tests again, one at a time"
    ctest --preset windows --rerun-failed --output-on-failure || status=1
  fi
  return $status
}

ensure_corpus() {
  bash tools/make_corpus.sh --if-stale "$root"
}

run_codec_bench() {
  ensure_packages "${build_packages[@]}" "${speech_packages[@]}" "${bench_packages[@]}"
  ensure_corpus
  cmake --preset native >/dev/null
  cmake --build --preset native -j "$jobs" --target codec_bench
  build/native/bin/codec_bench "corpus/${1:-tune}"
}

run_strings_bench() {
  ensure_packages "${build_packages[@]}"
  cmake --preset native >/dev/null
  cmake --build --preset native -j "$jobs" --target string_conversion_bench
  build/native/bin/string_conversion_bench
}

run_batch_bench() {
  ensure_packages "${build_packages[@]}" "${wine_packages[@]}" "${speech_packages[@]}"
  ensure_corpus
  build_preset windows >/dev/null
  cmake --preset native >/dev/null
  bash bench/batch_cli_bench.sh build/native corpus/test/fr_f_armelle
  bash bench/batch_bench.sh build/windows corpus/test/fr_f_armelle
}

run_convert_bench() {
  ensure_packages "${build_packages[@]}" "${speech_packages[@]}"
  cmake --preset native >/dev/null
  cmake --build --preset native -j "$jobs" --target conversion_bench
  build/native/bin/conversion_bench /usr/share/codec2/raw/speech_orig_16k.wav build/native/bench/conversion
}

run_bench() {
  case "${1:-codec}" in
    codec)
      case "${2:-tune}" in
        tune|test) run_codec_bench "${2:-tune}" ;;
        *) echo "usage: $0 bench codec [tune|test]" >&2; exit 2 ;;
      esac ;;
    strings) run_strings_bench ;;
    batch) run_batch_bench ;;
    convert) run_convert_bench ;;
    all) run_codec_bench; run_strings_bench; run_batch_bench; run_convert_bench ;;
    *) echo "usage: $0 bench [codec [tune|test]|strings|batch|convert|all]" >&2; exit 2 ;;
  esac
}

case "${1:-}" in
  build) build_all; install_dist ;;
  test) run_tests ;;
  package) build_all; install_dist; echo "Archive: $(bash tools/package.sh dist/windows dist)" ;;
  demo) build_all; install_dist; bash tools/demo.sh "$root" ;;
  bench) run_bench "${2:-codec}" "${3:-}" ;;
  *) echo "usage: $0 demo|test|build|package|bench [codec [tune|test]|strings|batch|convert|all]" >&2; exit 2 ;;
esac

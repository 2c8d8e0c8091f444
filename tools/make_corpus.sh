#!/usr/bin/env bash
# Makes the speech corpora of the codec from natural speech that Debian ships:
#   corpus/train/             training voices (the quantiser tables are trained on them)
#   corpus/tune/<voice>/      tuning voices, one folder per speaker: the codec's
#                             design decisions are measured on these
#   corpus/test/<voice>/      test voices, one folder per speaker: looked at only
#                             for the final figures of a round of work
#   corpus/demo/sample.wav    a short clip of a tuning voice
# The split is by speaker: each voice is on one side only, so the tables are
# never trained on a voice that decisions are made on, and neither training
# nor decisions have heard the test voices.
# All files are 8000 Hz 16-bit mono PCM wave files with the plain 44-byte
# header. The same packages give the same files on every run: file lists
# come from the packages' own file lists in C-locale order, and sox's
# conversion of GSM and raw files is exact integer decoding.
#
# More test voices come from a package that only the codec bench installs
# (./run.sh's bench_packages), so that the tests need not download it; the
# corpus holds them whenever it is installed. klettres-data (spoken letters
# and syllables of an alphabet-learning program, a speaker for each folder,
# Ogg Vorbis at 44100 Hz, GPL-2+) gives six; it names no speakers, so the sex
# is judged by the pitch:
#   corpus/test/de_m_klettres   a German man, the syllables (about 110 Hz)
#   corpus/test/de_f_klettres   a German woman, the letters (about 240 Hz)
#   corpus/test/lt_m_klettres   a Lithuanian man, every third of the letters
#                               and syllables (about 130 Hz)
#   corpus/test/nl_f_klettres   a Dutch woman, every second of the letters and
#                               syllables (about 230 Hz)
#   corpus/test/pt_f_klettres   a Brazilian Portuguese woman with a high
#                               voice, the syllables (about 310 Hz)
#   corpus/test/uk_f_klettres   a Ukrainian woman, the letters and syllables
#                               (about 240 Hz)
# (the pitches are medians of voiced frames; bench/README.md gives each
# voice's files and seconds). Each recording is converted by one fixed
# recipe, sox -D SOURCE -b 16 -e signed-integer DEST channels 1 rate -v 8000:
# the channels averaged, sox's very-high-quality linear-phase resampler, and
# rounding without dither, so the same package gives the same bytes. A
# recording is kept only when neither it nor the result is clipped (no run
# of samples held at the peak, the peak below -0.1 dBFS, which also drops
# a recording that the resampler pushes to full scale), the result lasts 1
# to 5.06 s (a clip's length) and holds speech (its loudest 50 ms at -35
# dBFS or above); the strides apply to the recordings kept.
#
# Usage: tools/make_corpus.sh [--if-stale] [repo root]. With --if-stale it
# does nothing when the corpus was made by this very script from the same
# optional packages. It installs nothing: ./run.sh installs the packages
# named below (its speech_packages, and bench_packages for the optional
# ones) and sox.
set -euo pipefail
if_stale=false
if [ "${1:-}" = --if-stale ]; then
  if_stale=true
  shift
fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
export LC_ALL=C
stamp=$root/corpus/made_by.sha256

# Test voices that are added only when their package is installed.
optional_packages=(klettres-data)

is_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# The stamp names the script and each optional package's version (or its
# absence), so installing or upgrading one makes the corpus stale.
stamp_text() {
  sha256sum < "${BASH_SOURCE[0]}" | cut -d' ' -f1
  local package
  for package in "${optional_packages[@]}"; do
    if is_installed "$package"; then
      echo "$package $(dpkg-query -W -f='${Version}' "$package")"
    else
      echo "$package absent"
    fi
  done
}
stamp_now=$(stamp_text)
if $if_stale && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_now" ]; then
  exit 0
fi

packages=(asterisk-core-sounds-en-wav asterisk-core-sounds-es-wav asterisk-prompt-es-co
          asterisk-prompt-fr-armelle asterisk-prompt-it-menardi-wav codec2-examples)
for package in "${packages[@]}"; do
  if ! is_installed "$package"; then
    echo "make_corpus: package $package is missing (./run.sh installs it)" >&2
    exit 1
  fi
done
command -v sox >/dev/null || { echo "make_corpus: sox is missing (./run.sh installs it)" >&2; exit 1; }

recordings=/usr/share/codec2
letters=/usr/share/klettres

# Prompts that are tones, noises or silence rather than speech.
not_speech='/(silence/.*|beep|beeperr|ascending-2tone|descending-2tone|tt-monkeys|.*-tone.*)\.(wav|gsm)$'

# The speech files of a package, one path a line, in C-locale order.
package_files() {  # package, extension
  dpkg -L "$1" | grep -E "\.$2\$" | grep -Ev "$not_speech" | sort
}

# Accepts only the plain 44-byte header of 8000 Hz 16-bit mono PCM.
is_reference_wave() {
  local header
  header=$(od -An -tx1 -j12 -N24 "$1" | tr -d ' \n')
  [ "$header" = "666d74201000000001000100401f0000803e000002001000" ]
}

# Copies or converts one file to an 8000 Hz 16-bit mono wave; waves of any
# other kind are skipped.
add_file() {  # source, destination
  case "$1" in
    *.gsm) sox -q "$1" -b 16 -e signed-integer "$2" ;;
    *.raw) sox -q -t raw -r 8000 -e signed-integer -b 16 -c 1 "$1" "$2" ;;
    *)
      if ! is_reference_wave "$1"; then
        echo "make_corpus: skipping $1 (not 8000 Hz 16-bit mono PCM)" >&2
        return 0
      fi
      cp "$1" "$2" ;;
  esac
}

# A file's name in the corpus: the prefix and the file's path below its
# package's sound folder.
corpus_name() {  # name prefix, path
  local relative=${2#/usr/share/asterisk/sounds/}
  relative=${relative#"$recordings"/}
  relative=${relative#"$letters"/}
  relative=${relative%.*}
  echo "$1_${relative//\//_}.wav"
}

# Adds the files listed on standard input under destination, named by
# corpus_name; with a stride, only every stride-th file (the first, then
# every stride-th after it).
add_listed() {  # destination folder, name prefix, stride
  local path index=0
  mkdir -p "$1"
  while IFS= read -r path; do
    if [ $((index % $3)) -eq 0 ]; then
      add_file "$path" "$1/$(corpus_name "$2" "$path")"
    fi
    index=$((index + 1))
  done
}

out=$root/corpus
rm -rf "$out/train" "$out/eval" "$out/tune" "$out/test" "$out/demo"
mkdir -p "$out/train" "$out/tune" "$out/test" "$out/demo"

# Training: the American English and Mexican Spanish prompts (one female
# speaker), the Colombian Spanish prompts (another female speaker) and the
# recordings of several English speakers, men and one woman.
package_files asterisk-core-sounds-en-wav wav | add_listed "$out/train" en 1
package_files asterisk-core-sounds-es-wav wav | add_listed "$out/train" es 1
package_files asterisk-prompt-es-co gsm | add_listed "$out/train" esco 1
printf '%s\n' "$recordings"/wav/{big_dog,david4,forig,vk2tpm_004,vk5qi}.wav \
              "$recordings"/raw/{cq_ref,g3plx,kristoff}.raw | add_listed "$out/train" rec 1

# Tuning and test voices, one folder per speaker that training never hears.
# The recordings not used at all hold one of these voices again (hts.raw holds
# hts1 and hts2; hts1a and hts2a are parts of them), are coded rather than
# natural speech (f2400, m2400, all) or are modem, tone or noisy radio
# signals, or 16 kHz.
# Tuning: an Italian woman (every fifth prompt) and two English speakers of
# the recordings, a man and a woman.
package_files asterisk-prompt-it-menardi-wav wav | add_listed "$out/tune/it_f_menardi" it 5
echo "$recordings/raw/hts1.raw" | add_listed "$out/tune/en_m_hts1" rec 1
echo "$recordings/raw/hts2.raw" | add_listed "$out/tune/en_f_hts2" rec 1
# Test: a French woman (every sixth prompt) and an English man.
package_files asterisk-prompt-fr-armelle gsm | add_listed "$out/test/fr_f_armelle" fr 6
printf '%s\n' "$recordings"/wav/{mmt1,morig}.wav | add_listed "$out/test/en_m_orig" rec 1

# Prints the peak level and the loudest 50 ms level of a file in dBFS, and
# its flat factor (runs of samples held at the peak, as clipping leaves).
levels() {  # file
  sox "$1" -n stats 2>&1 | awk '/^Pk lev dB/ {peak = $4} /^RMS Pk dB/ {loudest = $4}
                               /^Flat factor/ {flat = $3} END {print peak, loudest, flat}'
}

# Succeeds when levels() printed for a file on standard input show no
# clipping (no flat peak, a peak below -0.1 dBFS) and, with a floor, the
# loudest 50 ms at the floor or above (a recording of speech, not a
# near-silent one).
is_clean() {  # [floor in dBFS]
  awk -v floor="${1:--999}" '{exit !($1 ~ /^-[0-9.]+$/ && $1 < -0.1 && $3 == 0 && $2 >= floor)}'
}

# Converts a recording of any rate and channel count to an 8000 Hz 16-bit
# mono wave by the recipe in the header, and keeps it only when neither the
# recording nor the result is clipped and the result is a clip of speech;
# fails when it is dropped.
add_recording() {  # source, destination
  levels "$1" | is_clean || return 1
  sox -V1 -D "$1" -b 16 -e signed-integer "$2" channels 1 rate -v 8000
  local samples
  samples=$(soxi -s "$2")
  if [ "$samples" -lt 8000 ] || [ "$samples" -gt 40480 ] || ! levels "$2" | is_clean -35; then
    rm -f "$2"
    return 1
  fi
}

# Like add_listed, but converting each file and keeping every stride-th of
# the files that add_recording keeps.
add_recordings() {  # destination folder, name prefix, stride
  local path destination kept=0
  mkdir -p "$1"
  while IFS= read -r path; do
    destination=$1/$(corpus_name "$2" "$path")
    add_recording "$path" "$destination" || continue
    [ $((kept % $3)) -eq 0 ] || rm "$destination"
    kept=$((kept + 1))
  done
}

# Test voices of the optional packages.
if is_installed klettres-data; then
  # The recordings in the package's folders named by the pattern, in
  # C-locale order.
  klettres_files() {  # folder pattern
    dpkg -L klettres-data | grep -E "^$letters/($1)/[^/]+\.ogg\$" | sort
  }
  klettres_files 'de/syllab' | add_recordings "$out/test/de_m_klettres" kl 1
  klettres_files 'de/alpha' | add_recordings "$out/test/de_f_klettres" kl 1
  klettres_files 'lt/alpha|lt/syllab' | add_recordings "$out/test/lt_m_klettres" kl 3
  klettres_files 'nl/alpha|nl/syllab' | add_recordings "$out/test/nl_f_klettres" kl 2
  klettres_files 'pt_BR/syllab' | add_recordings "$out/test/pt_f_klettres" kl 1
  klettres_files 'uk/alpha|uk/syllab' | add_recordings "$out/test/uk_f_klettres" kl 1
else
  echo "make_corpus: klettres-data is not installed: the test set lacks its six voices" \
       "(./run.sh bench installs it)" >&2
fi

# The demo clip: the first three seconds of the tuning voice hts1.
cp "$recordings/wav/hts1a.wav" "$out/demo/sample.wav"

echo "$stamp_now" > "$stamp"

count() { find "$1" -name '*.wav' | wc -l; }
voices() { for voice in "$1"/*/; do printf ' %s %s' "$(basename "$voice")" "$(count "$voice")"; done; }
echo "corpus: $(count "$out/train") training files; tuning:$(voices "$out/tune"); test:$(voices "$out/test");" \
     "demo clip corpus/demo/sample.wav"

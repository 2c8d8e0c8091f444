#!/usr/bin/env bash
# Makes the speech corpora of the codec from natural speech that Debian ships:
#   corpus/train/             training corpus (quantiser tables are trained on it)
#   corpus/eval/<voice>/      evaluation corpus, one folder per held-out speaker
#   corpus/demo/sample.wav    a short clip from the evaluation side
# The split is by speaker: no voice of the evaluation side is in training.
# All files are 8000 Hz 16-bit mono PCM wave files with the plain 44-byte
# header. The same packages give the same files on every run: file lists
# come from the packages' own file lists in C-locale order, and sox's
# conversion of GSM and raw files is exact integer decoding.
#
# Usage: tools/make_corpus.sh [--if-stale] [repo root]. With --if-stale it
# does nothing when the corpus was made by this very script. It installs
# nothing: ./run.sh installs the packages named below (its speech_packages)
# and sox.
set -euo pipefail
if_stale=false
if [ "${1:-}" = --if-stale ]; then
  if_stale=true
  shift
fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
export LC_ALL=C
stamp=$root/corpus/made_by.sha256
script_hash=$(sha256sum < "${BASH_SOURCE[0]}" | cut -d' ' -f1)
if $if_stale && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$script_hash" ]; then
  exit 0
fi

packages=(asterisk-core-sounds-en-wav asterisk-core-sounds-es-wav asterisk-prompt-es-co
          asterisk-prompt-fr-armelle asterisk-prompt-it-menardi-wav codec2-examples)
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    echo "make_corpus: package $package is missing (./run.sh installs it)" >&2
    exit 1
  fi
done
command -v sox >/dev/null || { echo "make_corpus: sox is missing (./run.sh installs it)" >&2; exit 1; }

recordings=/usr/share/codec2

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

# Adds the files listed on standard input under destination, named by
# prefix and their path below the package's sound folder; with a stride,
# only every stride-th file (the first, then every stride-th after it).
add_listed() {  # destination folder, name prefix, stride
  local path relative index=0
  mkdir -p "$1"
  while IFS= read -r path; do
    if [ $((index % $3)) -eq 0 ]; then
      relative=${path#/usr/share/asterisk/sounds/}
      relative=${relative#"$recordings"/}
      relative=${relative%.*}
      add_file "$path" "$1/$2_${relative//\//_}.wav"
    fi
    index=$((index + 1))
  done
}

out=$root/corpus
rm -rf "$out/train" "$out/eval" "$out/demo"
mkdir -p "$out/train" "$out/eval" "$out/demo"

# Training: the American English and Mexican Spanish prompts (one female
# speaker), the Colombian Spanish prompts (another female speaker) and the
# recordings of several English speakers, men and one woman.
package_files asterisk-core-sounds-en-wav wav | add_listed "$out/train" en 1
package_files asterisk-core-sounds-es-wav wav | add_listed "$out/train" es 1
package_files asterisk-prompt-es-co gsm | add_listed "$out/train" esco 1
printf '%s\n' "$recordings"/wav/{big_dog,david4,forig,vk2tpm_004,vk5qi}.wav \
              "$recordings"/raw/{cq_ref,g3plx,kristoff}.raw | add_listed "$out/train" rec 1

# Evaluation, one folder per speaker that training never hears: an Italian
# and a French woman (a part of their prompts, to keep the bench quick), and
# three English speakers of the recordings, two men and a woman. The
# recordings not used at all hold one of these voices again (hts.raw holds
# hts1 and hts2; hts1a and hts2a are parts of them), are coded rather than
# natural speech (f2400, m2400, all) or are modem, tone or noisy radio
# signals, or 16 kHz.
package_files asterisk-prompt-it-menardi-wav wav | add_listed "$out/eval/it_f_menardi" it 10
package_files asterisk-prompt-fr-armelle gsm | add_listed "$out/eval/fr_f_armelle" fr 6
echo "$recordings/raw/hts1.raw" | add_listed "$out/eval/en_m_hts1" rec 1
echo "$recordings/raw/hts2.raw" | add_listed "$out/eval/en_f_hts2" rec 1
printf '%s\n' "$recordings"/wav/{mmt1,morig}.wav | add_listed "$out/eval/en_m_orig" rec 1

# The demo clip: the first three seconds of the evaluation's hts1 speaker.
cp "$recordings/wav/hts1a.wav" "$out/demo/sample.wav"

echo "$script_hash" > "$stamp"

count() { find "$1" -name '*.wav' | wc -l; }
echo "corpus: $(count "$out/train") training files; evaluation:$(for voice in "$out"/eval/*/; do
  printf ' %s %s' "$(basename "$voice")" "$(count "$voice")"; done); demo clip corpus/demo/sample.wav"

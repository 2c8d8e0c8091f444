#!/usr/bin/env bash
# Makes the speech corpora of the codec from natural speech that Debian ships:
#   corpus/train/      training corpus (quantiser tables are trained on it)
#   corpus/eval/       evaluation corpus, disjoint from the training corpus
#   corpus/demo/sample.wav   a short clip from the evaluation side
# All files are 8000 Hz 16-bit mono PCM wave files. The same packages give the
# same files on every run: the split depends on sorted file names only.
#
# Usage: tools/make_corpus.sh [repo root]   (needs asterisk-core-sounds-en-wav
# and codec2-examples installed; ./run.sh installs both)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
prompts=/usr/share/asterisk/sounds/en_US_f_Allison
recordings=/usr/share/codec2/wav

for dir in "$prompts" "$recordings"; do
  if [ ! -d "$dir" ]; then
    echo "make_corpus: $dir is missing; install asterisk-core-sounds-en-wav and codec2-examples" >&2
    exit 1
  fi
done

# The recordings of several speakers that go to the evaluation side; the
# longer ones go to training. Files in that folder that are coded or
# synthetic (the 2400 bit/s outputs, the 8-bit and 16 kHz files, the
# concatenation of the others, the noisy radio recording) are not used.
eval_recordings=(big_dog forig hts1a hts2a mmt1 morig vk5qi)
train_recordings=(david4 vk2tpm_004)
demo_recording=hts1a
# One prompt in every eval_stride (in sorted order) goes to evaluation.
eval_stride=8

# Accepts only the plain 44-byte header of 8000 Hz 16-bit mono PCM, which
# is what both packages ship; anything else would need a converter.
is_reference_wave() {
  local header
  header=$(od -An -tx1 -j12 -N24 "$1" | tr -d ' \n')
  [ "$header" = "666d74201000000001000100401f0000803e000002001000" ]
}

copy_wave() {  # source, destination
  if ! is_reference_wave "$1"; then
    echo "make_corpus: skipping $1 (not 8000 Hz 16-bit mono PCM)" >&2
    return 0
  fi
  cp "$1" "$2"
}

out=$root/corpus
rm -rf "$out/train" "$out/eval" "$out/demo"
mkdir -p "$out/train" "$out/eval" "$out/demo"

for name in "${eval_recordings[@]}"; do
  copy_wave "$recordings/$name.wav" "$out/eval/rec_$name.wav"
done
for name in "${train_recordings[@]}"; do
  copy_wave "$recordings/$name.wav" "$out/train/rec_$name.wav"
done

# Prompts: every folder but the one that holds silence, in C-locale order,
# without the few that are tones or animal noises rather than speech.
not_speech='/(beep|beeperr|ascending-2tone|descending-2tone|tt-monkeys)\.wav$'
index=0
while IFS= read -r path; do
  relative=${path#"$prompts"/}
  flat=prompt_${relative//\//_}
  if [ $((index % eval_stride)) -eq 0 ]; then
    copy_wave "$path" "$out/eval/$flat"
  else
    copy_wave "$path" "$out/train/$flat"
  fi
  index=$((index + 1))
done < <(find "$prompts" -name '*.wav' -not -path "$prompts/silence/*" | grep -Ev "$not_speech" |
         LC_ALL=C sort)

cp "$out/eval/rec_$demo_recording.wav" "$out/demo/sample.wav"

count() { find "$1" -name '*.wav' | wc -l; }
echo "corpus: $(count "$out/train") training files, $(count "$out/eval") evaluation files, demo clip corpus/demo/sample.wav"

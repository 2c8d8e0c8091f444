#!/usr/bin/env bash
# Times a batch of speech clips through the native "quillmend compress", one
# run at a time and with its default number of runs at once, against
# starting voxpak once per clip, and prints the figures.
#   bench/batch_cli_bench.sh [native build folder] [clip folder] [clips] [rounds]
# Defaults: build/native, corpus/test, 200, 3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=$(realpath "${1:-build/native}")
clips=$(realpath "${2:-corpus/test}")
count=${3:-200}
rounds=${4:-3}

cmake --build "$build" -j8 --target voxpak quillmend ST80W >/dev/null

work=$build/bench/batch-cli
rm -rf "$work"
mkdir -p "$work/tools" "$work/sounds"
cp "$build/bin/voxpak" "$build/bin/libST80W.so" "$build/bin/quillmend" "$work/tools/"
mapfile -t waves < <(find "$clips" -name '*.wav' | sort)
[ ${#waves[@]} -gt 0 ] || { echo "batch_cli_bench: no wave files in $clips" >&2; exit 2; }
names=()
wave_bytes=0
for ((i = 0; i < count; i++)); do
  name=$(printf 'clip%03d.wav' $((i + 1)))
  cp "${waves[i % ${#waves[@]}]}" "$work/sounds/$name"
  wave_bytes=$((wave_bytes + $(stat -c %s "$work/sounds/$name")))
  names+=("$name")
done

now_ns() { date +%s%N; }
remove_clips() { rm -f "$work"/sounds/*.lh "$work/sounds/ParlConvErrors.txt"; }
clips_digest() { cat "$work"/sounds/*.lh | sha256sum | cut -d' ' -f1; }

# Prints the seconds that the command took, run in the sounds folder.
seconds_of() {
  local start end
  start=$(now_ns)
  (cd "$work/sounds" && "$@") >/dev/null 2>&1 || { echo "batch_cli_bench: $* failed" >&2; exit 1; }
  end=$(now_ns)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}

direct_runs() {
  local name
  for name in "${names[@]}"; do "$work/tools/voxpak" -c "$name"; done
}

median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }

direct=() one=() many=()
same=yes
for ((round = 0; round < rounds; round++)); do
  remove_clips
  direct+=("$(seconds_of direct_runs)")
  reference=$(clips_digest)
  remove_clips
  one+=("$(seconds_of "$work/tools/quillmend" compress --jobs 1 "${names[@]}")")
  [ "$(clips_digest)" = "$reference" ] || same=no
  remove_clips
  many+=("$(seconds_of "$work/tools/quillmend" compress "${names[@]}")")
  [ "$(clips_digest)" = "$reference" ] || same=no
done

per_file() { awk -v s="$1" -v n="$count" 'BEGIN { printf "%.1f", 1000 * s / n }'; }
d=$(median "${direct[@]}") o=$(median "${one[@]}") m=$(median "${many[@]}")
jobs=${QUILLMEND_BATCH_PROCESSES:-$(nproc)}
echo "Native batch of $count clips ($wave_bytes wave bytes), median of $rounds rounds"
printf '  voxpak alone, one after another:       %8s ms per file (%s s in all)\n' "$(per_file "$d")" "$d"
printf '  quillmend compress --jobs 1:           %8s ms per file (%s s in all)\n' "$(per_file "$o")" "$o"
printf '  quillmend compress, %2s at once:        %8s ms per file (%s s in all)\n' "$jobs" "$(per_file "$m")" "$m"
printf '  speed-up of the parallel batch:        %8s x\n' "$(awk -v o="$o" -v m="$m" 'BEGIN { printf "%.2f", o / m }')"
if [ $same = yes ]; then echo "  clip files of all three ways are identical"; else echo "  clip files DIFFER"; exit 1; fi

#!/usr/bin/env bash
# Instructions per voice-sample (per sample for idle and the chain) of the engine's cases: each case
# runs under cachegrind at two lengths; the difference divided by the extra voice-samples leaves out
# set-up and tear-down. Usage: bench/count-instructions.sh BUILD_DIR
set -euo pipefail
build="${1:-build}"
run="$build/bench/korva_count_run"
short=8
long=24
block=256

if ! command -v valgrind >/dev/null; then
  echo "instruction counts skipped: valgrind is not installed" >&2
  exit 0
fi

refs() {
  valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null "$run" "$1" "$2" 2>&1 |
    sed -n 's/.*I *refs: *//p' | tr -d ,
}

printf '%-58s %s\n' "Instructions (cachegrind, 48 kHz, 256-sample blocks)" "per"
while read -r name voices label; do
  a=$(refs "$name" $short)
  b=$(refs "$name" $long)
  per=$((voices > 0 ? voices : 1))
  unit=$([ "$voices" -gt 0 ] && echo voice-sample || echo sample)
  awk -v a="$a" -v b="$b" -v n=$(((long - short) * block * per)) -v label="$label" -v unit="$unit" \
    'BEGIN { printf "%-58s %7.1f per %s\n", label, (b - a) / n, unit }'
done <<'CASES'
fm 16 four-operator FM, 16 voices
default 16 default patch, 16 voices
fm-ladder 16 four-operator FM, 24 dB ladder, eight slots, 16 voices
single-fm 1 four-operator FM, one voice
idle 0 idle, no note sounding, effects at mix 0
chain 0 global chain, every effect on
CASES

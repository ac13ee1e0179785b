#!/usr/bin/env bash
# Instructions per voice-sample (per sample for idle and the chain) of the engine's cases: each case
# runs under cachegrind at two lengths; the difference divided by the extra voice-samples leaves out
# set-up and tear-down. The voices and the effects chain run in the widest vector unit the processor
# shows under valgrind (valgrind shows no AVX-512), then again limited to the 128-bit SSE4 unit (and the
# narrower ones), and to the portable code every x86-64 processor runs (SSE2, the voices one at a time). Usage: bench/count-instructions.sh BUILD_DIR
set -euo pipefail
build="${1:-build}"
run="$build/bench/korva_count_run"
# Set-up varies by up to some hundred thousand instructions from run to run: the runs are long enough
# that this stays near 0.1 per voice-sample, and the per-sample cases (one stream, not sixteen voices)
# run longer still.
short=8
long=200
long_per_sample=1000
block=256

if ! command -v valgrind >/dev/null; then
  echo "instruction counts skipped: valgrind is not installed" >&2
  exit 0
fi

# $1 case, $2 blocks, $3 forced target (may be empty)
refs() {
  valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null "$run" "$1" "$2" $3 2>&1 |
    sed -n 's/.*I *refs: *//p' | tr -d ,
}

# $1 forced target (may be empty), $2 the cases
count() {
  local lanes
  lanes=$(valgrind -q "$run" lanes $1 2>/dev/null)
  printf '%-58s %s\n' "Instructions (cachegrind, 48 kHz, 256-sample blocks)" "per"
  if [ -n "$1" ]; then echo "voices limited to units up to $lanes"; else echo "voices in units up to $lanes"; fi
  while read -r name voices label; do
    local length=$([ "$voices" -gt 0 ] && echo $long || echo $long_per_sample)
    a=$(refs "$name" $short "$1")
    b=$(refs "$name" "$length" "$1")
    per=$((voices > 0 ? voices : 1))
    unit=$([ "$voices" -gt 0 ] && echo voice-sample || echo sample)
    awk -v a="$a" -v b="$b" -v n=$(((length - short) * block * per)) -v label="$label" -v unit="$unit" \
      'BEGIN { printf "%-58s %7.1f per %s\n", label, (b - a) / n, unit }'
  done <<<"$2"
}

voice_cases='fm 16 four-operator FM, 16 voices
default 16 default patch, 16 voices
fm-ladder 16 four-operator FM, 24 dB ladder, eight slots, 16 voices
single-fm 1 four-operator FM, one voice'
count "" "$voice_cases
idle 0 idle, no note sounding, effects at mix 0
chain 0 global chain, every effect on"
echo
count sse4 "$voice_cases
idle 0 idle, no note sounding, effects at mix 0
chain 0 global chain, every effect on"
echo
count baseline "$voice_cases
chain 0 global chain, every effect on"

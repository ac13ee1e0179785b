#!/usr/bin/env bash
# The voice-count-by-unit table of four-operator FM (bench/table/VoiceCountTable.cpp): valgrind's
# instruction counts per sample for every count 1..16 and each unit valgrind shows (it has no AVX-512),
# each the difference of two lengths as in count-instructions.sh; then the wall times of every unit the
# processor runs, measured in one run pinned to one core. Usage: bench/voice-table.sh BUILD_DIR
set -euo pipefail
build="${1:-build}"
run="$build/bench/korva_count_run"
table="$build/bench/korva_voice_table"
short=8
long=100
block=256
counts="$build/voice-table-instructions.txt"
: >"$counts"

if command -v valgrind >/dev/null; then
  # $1 unit name, $2 forced target ("all": every unit valgrind shows), $3 voices
  count_one() {
    local a b target
    target=$([ "$2" = all ] || echo "$2")
    a=$(valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null "$run" voices "$3" $short $target 2>&1 |
      sed -n 's/.*I *refs: *//p' | tr -d ,)
    b=$(valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null "$run" voices "$3" $long $target 2>&1 |
      sed -n 's/.*I *refs: *//p' | tr -d ,)
    awk -v u="$1" -v c="$3" -v a="$a" -v b="$b" -v n=$(((long - short) * block)) 'BEGIN { printf "%s %d %.1f\n", u, c, (b - a) / n }'
  }
  export -f count_one
  export run short long block
  # The widest unit valgrind shows, by name, as the table names it.
  widest=$(valgrind -q "$run" lanes 2>/dev/null | sed 's/ .*//' | tr 'A-Z' 'a-z')
  for unit in "$widest:all" sse4:sse4 baseline:baseline; do
    for voices in $(seq 1 16); do echo "${unit%%:*} ${unit#*:} $voices"; done
  done | xargs -P 4 -L 1 bash -c 'count_one "$0" "$1" "$2"' >"$counts"
else
  echo "instruction counts skipped: valgrind is not installed" >&2
fi

# One core: the other cores' load moves the times less. The last core is the one least often busy.
cpu=$(($(nproc) - 1))
if command -v taskset >/dev/null; then
  taskset -c "$cpu" "$table" "$counts"
else
  "$table" "$counts"
fi

#!/usr/bin/env bash
# Runs a build's tests with CTest and reports them in a few lines: the output of each failed test,
# each skipped test with its reason, and one verdict line. CTest's own output goes to BUILD/ctest.log.
#   tools/run-tests.sh NAME BUILD [ctest options...]
#   tools/run-tests.sh --verdict NAME BUILD...   one line over earlier runs in these builds
set -uo pipefail

summary_file() { echo "$1/test-summary.txt"; }

if [ "${1:-}" = "--verdict" ]; then
  name="$2"
  shift 2
  line="" status=0
  for build in "$@"; do
    if [ -f "$(summary_file "$build")" ]; then
      read -r label run passed failed skipped <"$(summary_file "$build")"
      part="${label//_/ }: $run run, $passed passed, $failed failed, $skipped skipped"
      [ "$failed" -eq 0 ] || status=1
    else
      part="$build: not run (the build failed)"
      status=1
    fi
    line="${line:+$line; }$part"
  done
  verdict=$([ $status -eq 0 ] && echo PASSED || echo FAILED)
  echo "$name $verdict: $line"
  exit $status
fi

name="$1" build="$2"
shift 2
log="$build/ctest.log"
rm -f "$(summary_file "$build")"
total=$(ctest --test-dir "$build" -N "$@" 2>/dev/null | sed -n 's/^Total Tests: //p')
echo "$name: running ${total:-the} tests in $build/"
start=$(date +%s)
ctest --test-dir "$build" --output-on-failure --no-tests=error "$@" >"$log" 2>&1
ctest_status=$?
seconds=$(($(date +%s) - start))

# Each test's block in CTest's own log: its name on "n/N Testing: NAME", its output between the two
# marker lines, its result on "Test Passed." / "Test Failed." and the like.
details="$build/Testing/Temporary/LastTest.log"
failed_names=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (\(Failed\|SEGFAULT\|Subprocess aborted\|Timeout\|Child aborted\|Exception\|Not Run\|OTHER_FAULT\|ILLEGAL\|BAD_COMMAND\|INTERRUPT\|NUMERICAL\))$/\1/p' "$log")
skipped_names=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log")
count() { [ -z "$1" ] && echo 0 || echo "$1" | wc -l; }
failed=$(count "$failed_names")
skipped=$(count "$skipped_names")
run_total=$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$log")
run_total=${run_total:-${total:-0}}
passed=$((run_total - failed - skipped))

# The output of one test from the detailed log, its last lines only.
test_output() {
  awk -v t="$1" '
    $0 ~ "^[0-9]+/[0-9]+ Testing: " && substr($0, index($0, "Testing: ") + 9) == t { on = 1; next }
    on && /^Output:$/ { getline; out = 1; next }
    on && out && /^<end of output>$/ { exit }
    on && out { print }' "$details"
}

if [ -n "$failed_names" ] && [ -f "$details" ]; then
  while IFS= read -r t; do
    output=$(test_output "$t")
    # A sanitizer's report starts with its error line; what follows it (the stack) says the most.
    report='^==[0-9]*==ERROR: \|^WARNING: ThreadSanitizer: '
    if echo "$output" | grep -q "$report"; then
      echo "---- FAILED $t (its sanitizer report, first 30 lines)"
      echo "$output" | sed -n "/$report/,\$p" | head -n 30
    else
      echo "---- FAILED $t (last 40 lines of its output)"
      echo "$output" | tail -n 40
    fi
  done <<<"$failed_names"
  echo "----"
fi
if [ -n "$skipped_names" ] && [ -f "$details" ]; then
  while IFS= read -r t; do
    # GoogleTest prints "file:line: Skipped", the reason, then "[  SKIPPED ]".
    reason=$(test_output "$t" | awk '/: Skipped$/ { on = 1; next } /^\[  SKIPPED \]/ { exit } on' | paste -sd ' ')
    echo "  skipped $t: ${reason:-no reason given}"
  done <<<"$skipped_names"
fi

if [ $ctest_status -ne 0 ] && [ "$failed" -eq 0 ]; then
  # CTest failed without naming a test (no tests found, a discovery error): show why.
  tail -n 20 "$log"
  failed=1
fi
printf '%s %s %s %s %s\n' "$(echo "$name" | tr ' ' '_')" "$run_total" "$passed" "$failed" "$skipped" \
  >"$(summary_file "$build")"
verdict=$([ "$failed" -eq 0 ] && echo PASSED || echo FAILED)
echo "$name $verdict: $run_total run, $passed passed, $failed failed, $skipped skipped ($seconds s; log: $log)"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# Installs the Debian packages a make target needs, only those that are missing. apt's output goes to
# build/install-deps.log; one line says what was installed.
# Usage: tools/install-deps.sh run|test|bench|fuzz   ("build" and "sanitize" are the test set)
set -euo pipefail
cd "$(dirname "$0")/.."

# The plug-in and the demo: compiler and build tools; JSON for presets; Highway for the voices' vector
# lanes; cairo, librsvg, FreeType and Xlib for the editor; libsndfile for the demo's WAV file.
run_packages=(g++ cmake ninja-build make pkg-config nlohmann-json3-dev libhwy-dev libcairo2-dev librsvg2-dev
  libfreetype-dev libx11-dev libsndfile1-dev)
# The tests: GoogleTest, XTest and an X server for the editor window tests, Qtractor for the scan
# by a real host, binutils for the module's export table, Google Benchmark (built with the tests).
test_packages=(libgtest-dev libgmock-dev libxtst-dev xvfb xauth qtractor binutils libbenchmark-dev)
# The benchmarks: Google Benchmark, and valgrind for the instruction counts.
bench_packages=(libbenchmark-dev valgrind)
# The fuzzers: clang with libFuzzer.
fuzz_packages=(clang libclang-rt-14-dev)

target="${1:-run}"
packages=("${run_packages[@]}")
case "$target" in
  run) ;;
  build | test | sanitize) packages+=("${test_packages[@]}") ;;
  # make bench builds in the test build, whose configuration takes the test packages too.
  bench) packages+=("${test_packages[@]}" "${bench_packages[@]}") ;;
  fuzz) packages+=("${fuzz_packages[@]}") ;;
  *) echo "unknown package set: $target" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

mkdir -p build
log=build/install-deps.log
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if ! { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
  >"$log" 2>&1; then
  tail -n 20 "$log" >&2
  echo "Installing ${missing[*]} failed; the whole output is in $log" >&2
  exit 1
fi
echo "Installed ${#missing[@]} Debian packages for make $target: ${missing[*]} (log: $log)"

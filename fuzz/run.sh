#!/bin/sh
# Builds the fuzzers (the state decoder, the preset parser, the SysEx bank import, and the whole
# plug-in fed random event lists and buffer shapes) with clang's libFuzzer and AddressSanitizer,
# runs each for a bounded time, then says in one line what ran, what it found and where its files
# are.
# Usage: fuzz/run.sh [seconds per fuzzer, default 60]; JOBS sets the compile jobs.
# Everything goes to build-fuzz/ at the repository root: build.log, one NAME.log per fuzzer, the
# corpora in corpus-CORPUS/ (seeds plus every new unit found), crash files in crashes/.
set -eu

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-fuzz"
cxx="${CXX_FUZZ:-clang++}"
jobs="${JOBS:-$(nproc)}"
mkdir -p "$out/crashes"

# One line per fuzzer: its entry (fuzz/NAME.cpp), its corpus folder's name, the longest input in
# bytes, and the seeds copied into that corpus (paths from the repository root; shell patterns
# allowed; none: it starts from nothing). Seeds: a whole default state for the state decoder, the
# preset fixtures for the parser, random bytes long enough for many blocks of events for the
# plug-in; the SysEx fuzzer frames any input as a bank.
fuzzers='
FuzzStateChunk state 65536 fuzz/seeds/state/*
FuzzPresetFile preset 65536 tests/storage/fixtures/*.preset
FuzzSysexBank sysex 65536
FuzzProcess process 4096 fuzz/seeds/process/*
'

# Every layer, for the decoders and for the whole plug-in, with the editor's embedded images and
# fonts as make run's build draws them (configured as make run configures it: no test package needed).
run_build="$root/${RUN_BUILD:-build-run}"
resources="$run_build/resources"
if [ ! -f "$resources/EmbeddedImages.cpp" ] || [ ! -f "$resources/EmbeddedFonts.cpp" ]; then
  echo "Fuzz: drawing the editor's images"
  cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKORVA_BENCH=OFF -S "$root" -B "$run_build" >/dev/null
  cmake --build "$run_build" --target korva_resources >/dev/null
fi
sources="$(find "$root/plugin" "$root/editor" "$root/controls" "$root/storage" "$root/engine" "$root/framework" \
  "$root/toolkit" "$root/platform" -name '*.cpp' -not -path '*/module/*' | sort)
$resources/EmbeddedImages.cpp
$resources/EmbeddedFonts.cpp"

sanitizers="address,undefined"
# The layers' headers reach the drawing libraries' headers (the framework's editor delegate); the
# voices' lanes choose their vector unit through Highway.
pkgflags="$(pkg-config --cflags cairo cairo-ft freetype2 librsvg-2.0 libhwy)"
pkglibs="$(pkg-config --libs cairo cairo-ft freetype2 librsvg-2.0 x11 libhwy)"
common="-std=c++20 -O1 -g -fno-sanitize-recover=undefined -I$root $pkgflags"

# The library code once, instrumented for coverage but without libFuzzer's main.
echo "Fuzz: compiling the layers with libFuzzer (log: build-fuzz/build.log)"
mkdir -p "$out/obj"
: >"$out/build.log"
if ! echo "$sources" | xargs -P "$jobs" -I{} sh -c \
  'o="$2/obj/$(echo "$1" | sed "s|^$3/||; s|/|_|g").o"; '"$cxx"' '"$common"' -fsanitize=fuzzer-no-link,'"$sanitizers"' -c "$1" -o "$o"' \
  _ {} "$out" "$root" >>"$out/build.log" 2>&1; then
  tail -n 30 "$out/build.log"
  echo "Fuzzing FAILED: the fuzzers did not compile (log: build-fuzz/build.log)"
  exit 1
fi
rm -f "$out/libkorva_fuzz.a"
ar rcs "$out/libkorva_fuzz.a" "$out"/obj/*.o

status=0 ran="" failures=""
while read -r name corpus maxlen seeds; do
  [ -n "$name" ] || continue
  # shellcheck disable=SC2086
  if ! $cxx $common -fsanitize=fuzzer,$sanitizers -o "$out/$name" "$root/fuzz/$name.cpp" "$out/libkorva_fuzz.a" \
    $pkglibs -lpthread -ldl >>"$out/build.log" 2>&1; then
    tail -n 30 "$out/build.log"
    failures="$failures; $name did not link (log: build-fuzz/build.log)"
    status=1
    continue
  fi
  mkdir -p "$out/corpus-$corpus"
  # shellcheck disable=SC2086
  [ -z "$seeds" ] || (cd "$root" && cp $seeds "$out/corpus-$corpus/")

  log="$out/$name.log"
  touch "$out/.run-start"
  echo "Fuzz: running $name for $seconds s (log: build-fuzz/$name.log)"
  if ! (cd "$out" && "./$name" -max_total_time="$seconds" -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/crashes/$name-" "$out/corpus-$corpus") </dev/null >"$log" 2>&1; then
    status=1
    tail -n 40 "$log"
    found=$(find "$out/crashes" -name "$name-*" -newer "$out/.run-start" | sed "s|^$root/||" | paste -sd ' ')
    failures="$failures; $name failed${found:+ (crash file $found)}"
  fi
  n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  u=$(sed -n 's/^stat::new_units_added: *//p' "$log")
  ran="${ran:+$ran, }$name ${n:-0} runs and ${u:-0} new units"
done <<EOF
$fuzzers
EOF

where="corpora in build-fuzz/corpus-*/, crash files in build-fuzz/crashes/"
if [ $status -eq 0 ]; then
  echo "Fuzzing PASSED: $ran ($seconds s each); no crash; $where"
else
  echo "Fuzzing FAILED: ${failures#; }; ${ran:-nothing ran}; $where"
fi
exit $status

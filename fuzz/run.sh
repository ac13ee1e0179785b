#!/bin/sh
# Builds the storage fuzzers with clang's libFuzzer and AddressSanitizer and runs each for a
# bounded time. Usage: fuzz/run.sh [seconds per fuzzer, default 60]
# Output, corpora and crash files go to build-fuzz/ at the repository root.
set -eu

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-fuzz"
cxx="${CXX_FUZZ:-clang++}"
mkdir -p "$out"

# The layers the decoders use: storage and everything it links (engine, framework, platform).
sources="$(find "$root/storage" "$root/engine" "$root/framework" "$root/platform" -name '*.cpp' \
  -not -path '*/module/*' | sort)"

sanitizers="address,undefined"
# The layers' headers reach the drawing libraries' headers (the framework's editor delegate).
pkgflags="$(pkg-config --cflags cairo cairo-ft freetype2 librsvg-2.0)"
common="-std=c++20 -O1 -g -fno-sanitize-recover=undefined -I$root $pkgflags"

# The library code once, instrumented for coverage but without libFuzzer's main.
mkdir -p "$out/obj"
echo "compiling the storage layer and what it links"
echo "$sources" | xargs -P "$(nproc)" -I{} sh -c \
  'o="$2/obj/$(echo "$1" | sed "s|^$3/||; s|/|_|g").o"; '"$cxx"' '"$common"' -fsanitize=fuzzer-no-link,'"$sanitizers"' -c "$1" -o "$o"' \
  _ {} "$out" "$root"
rm -f "$out/libkorva_fuzz.a"
ar rcs "$out/libkorva_fuzz.a" "$out"/obj/*.o

build() {
  name="$1"
  echo "linking $name"
  # shellcheck disable=SC2086
  $cxx $common -fsanitize=fuzzer,$sanitizers -o "$out/$name" "$root/fuzz/$name.cpp" "$out/libkorva_fuzz.a" -lpthread -ldl
}

build FuzzStateChunk
build FuzzPresetFile
build FuzzSysexBank

# Seeds: the preset fixtures for the parser, a whole default state for the state decoder.
# The SysEx fuzzer frames any input as a bank and starts from nothing.
mkdir -p "$out/corpus-state" "$out/corpus-preset" "$out/corpus-sysex"
cp "$root"/tests/storage/fixtures/*.preset "$out/corpus-preset/"
cp "$root"/fuzz/seeds/state/* "$out/corpus-state/"

status=0
for name in FuzzStateChunk FuzzPresetFile FuzzSysexBank; do
  case "$name" in
    FuzzStateChunk) corpus="$out/corpus-state" ;;
    FuzzSysexBank) corpus="$out/corpus-sysex" ;;
    *) corpus="$out/corpus-preset" ;;
  esac
  echo "running $name for $seconds s"
  (cd "$out" && "./$name" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus") || status=1
done
exit $status

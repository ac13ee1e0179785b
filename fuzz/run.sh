#!/bin/sh
# Builds the fuzzers (the state decoder, the preset parser, the SysEx bank import, and the whole
# plug-in fed random event lists and buffer shapes) with clang's libFuzzer and AddressSanitizer and
# runs each for a bounded time. Usage: fuzz/run.sh [seconds per fuzzer, default 60]
# Output, corpora and crash files go to build-fuzz/ at the repository root.
set -eu

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-fuzz"
cxx="${CXX_FUZZ:-clang++}"
mkdir -p "$out"

# Every layer, for the decoders and for the whole plug-in, with the editor's embedded images and
# fonts as the regular build draws them.
resources="$root/build/resources"
if [ ! -f "$resources/EmbeddedImages.cpp" ] || [ ! -f "$resources/EmbeddedFonts.cpp" ]; then
  echo "drawing the editor's images"
  cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -S "$root" -B "$root/build" >/dev/null
  cmake --build "$root/build" --target korva_resources >/dev/null
fi
sources="$(find "$root/plugin" "$root/editor" "$root/controls" "$root/storage" "$root/engine" "$root/framework" \
  "$root/toolkit" "$root/platform" -name '*.cpp' -not -path '*/module/*' | sort)
$resources/EmbeddedImages.cpp
$resources/EmbeddedFonts.cpp"

sanitizers="address,undefined"
# The layers' headers reach the drawing libraries' headers (the framework's editor delegate).
pkgflags="$(pkg-config --cflags cairo cairo-ft freetype2 librsvg-2.0)"
common="-std=c++20 -O1 -g -fno-sanitize-recover=undefined -I$root $pkgflags"
pkglibs="$(pkg-config --libs cairo cairo-ft freetype2 librsvg-2.0 x11)"

# The library code once, instrumented for coverage but without libFuzzer's main.
mkdir -p "$out/obj"
echo "compiling the layers"
echo "$sources" | xargs -P "$(nproc)" -I{} sh -c \
  'o="$2/obj/$(echo "$1" | sed "s|^$3/||; s|/|_|g").o"; '"$cxx"' '"$common"' -fsanitize=fuzzer-no-link,'"$sanitizers"' -c "$1" -o "$o"' \
  _ {} "$out" "$root"
rm -f "$out/libkorva_fuzz.a"
ar rcs "$out/libkorva_fuzz.a" "$out"/obj/*.o

build() {
  name="$1"
  echo "linking $name"
  # shellcheck disable=SC2086
  $cxx $common -fsanitize=fuzzer,$sanitizers -o "$out/$name" "$root/fuzz/$name.cpp" "$out/libkorva_fuzz.a" $pkglibs -lpthread -ldl
}

build FuzzStateChunk
build FuzzPresetFile
build FuzzSysexBank
build FuzzProcess

# Seeds: the preset fixtures for the parser, a whole default state for the state decoder, random
# bytes long enough for many blocks of events for the plug-in. The SysEx fuzzer frames any input
# as a bank and starts from nothing.
mkdir -p "$out/corpus-state" "$out/corpus-preset" "$out/corpus-sysex" "$out/corpus-process"
cp "$root"/tests/storage/fixtures/*.preset "$out/corpus-preset/"
cp "$root"/fuzz/seeds/state/* "$out/corpus-state/"
cp "$root"/fuzz/seeds/process/* "$out/corpus-process/"

status=0
for name in FuzzStateChunk FuzzPresetFile FuzzSysexBank FuzzProcess; do
  maxlen=65536
  case "$name" in
    FuzzStateChunk) corpus="$out/corpus-state" ;;
    FuzzSysexBank) corpus="$out/corpus-sysex" ;;
    FuzzProcess) corpus="$out/corpus-process"; maxlen=4096 ;;
    *) corpus="$out/corpus-preset" ;;
  esac
  echo "running $name for $seconds s"
  (cd "$out" && "./$name" -max_total_time="$seconds" -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus") || status=1
done
exit $status

#!/usr/bin/env bash
# Installs the Debian packages a build or test needs, only those that are missing.
# Usage: tools/install-deps.sh build|test|sanitize|fuzz
set -euo pipefail

build_packages=(g++ cmake ninja-build make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsndfile1-dev nlohmann-json3-dev libcairo2-dev librsvg2-dev libfreetype-dev libx11-dev libxtst-dev)
test_packages=(qtractor binutils xvfb xauth)
fuzz_packages=(clang libclang-rt-14-dev)

packages=("${build_packages[@]}")
case "${1:-build}" in
  build) ;;
  test | sanitize) packages+=("${test_packages[@]}") ;;
  fuzz) packages+=("${fuzz_packages[@]}") ;;
  *) echo "unknown package set: $1" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

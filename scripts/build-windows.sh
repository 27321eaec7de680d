#!/usr/bin/env bash
# Cross-builds the core, vendral-cli.exe, vendral.exe and the unit tests for 64-bit Windows into
# build-windows/ (or $VENDRAL_WINDOWS_BUILD_DIR) with MinGW-w64, statically linked. Installs what is
# missing first (scripts/install-deps.sh windows). Extra arguments go to cmake configure; VENDRAL_TARGETS="a b"
# builds only those targets.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${VENDRAL_WINDOWS_BUILD_DIR:-$root/build-windows}"
jobs="${VENDRAL_JOBS:-$(nproc)}"
"$root/scripts/install-deps.sh" windows
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/vendral-ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${VENDRAL_BUILD_TYPE:-Release}" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DVENDRAL_WINDOWS_CORE=ON \
  -DVENDRAL_BOOST_INCLUDE_DIR="$root/build-windows/deps/boost/usr/include" \
  -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/lib/wine/wine64 "$@" >/dev/null
targets=()
for target in ${VENDRAL_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build_dir" -j "$jobs" "${targets[@]}"

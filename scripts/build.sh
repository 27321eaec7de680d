#!/usr/bin/env bash
# Configures and builds into build/ (or $VENDRAL_BUILD_DIR). Extra arguments go to cmake configure;
# VENDRAL_TARGETS="a b" builds only those targets. Debian's hardening flags (stack protector,
# fortified functions, PIE, full RELRO) are on by default, so that the tests' build is also the one
# the Debian package is made from; VENDRAL_HARDENING=0 leaves them out (the sanitizer builds).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${VENDRAL_BUILD_DIR:-$root/build}"
jobs="${VENDRAL_JOBS:-$(nproc)}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/vendral-ccache}"
# Paths relative to the checkout, so that worktrees and fresh clones share cache entries.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR=1
flags=()
if [[ "${VENDRAL_HARDENING:-1}" != 0 ]]; then
  # The source-path mapping is left out so that builds in different folders share the cache.
  export DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath,-fixdebugpath"
  flags=("-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)")
fi
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${VENDRAL_BUILD_TYPE:-RelWithDebInfo}" "${flags[@]}" "$@" \
  >/dev/null
targets=()
for target in ${VENDRAL_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build_dir" -j "$jobs" "${targets[@]}"

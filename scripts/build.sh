#!/usr/bin/env bash
# Configures and builds into build/ (or $VENDRAL_BUILD_DIR). Extra arguments go to cmake configure;
# VENDRAL_TARGETS="a b" builds only those targets.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${VENDRAL_BUILD_DIR:-$root/build}"
jobs="${VENDRAL_JOBS:-$(nproc)}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/vendral-ccache}"
# Paths relative to the checkout, so that worktrees and fresh clones share cache entries.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${VENDRAL_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
targets=()
for target in ${VENDRAL_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build_dir" -j "$jobs" "${targets[@]}"

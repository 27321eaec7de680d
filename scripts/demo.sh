#!/usr/bin/env bash
# The main job: installs what building and running need (not the test tools), builds the programs
# it runs (not the tests), and opens the desktop program with a list of items ready to copy; on a
# machine without a display (or with VENDRAL_HEADLESS=1) it generates the import package headless
# instead.
#
# Without configuration it starts the bundled simulated marketplace (vendral-marketsim) on
# 127.0.0.1 and lists (or packages) its fixture items. To use a real marketplace instead, set
#   VENDRAL_ENDPOINTS=endpoints.ini VENDRAL_CREDENTIALS=FILE|URL VENDRAL_LIST=LIST.txt
# Output goes to out/demo (or $VENDRAL_DEMO_DIR).
#   VENDRAL_DEMO_STRICT=1        builds with warnings as errors (the test command's check of this build)
#   VENDRAL_DEMO_BUILD_ONLY=1    builds what the run needs and stops (with VENDRAL_DEMO_WINDOW=1: the
#                                desktop program's, whether or not there is a display)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# The desktop program when there is a display to show it on, otherwise the headless run: only what
# that run needs is installed and built (the Qt packages and the desktop program are most of both).
if [[ ( -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && -z "${VENDRAL_HEADLESS:-}" ) || -n "${VENDRAL_DEMO_WINDOW:-}" ]]; then
  window=1
  "$root/scripts/install-deps.sh" build desktop
  targets="vendral vendral-marketsim"
  configure=(-DVENDRAL_BUILD_GUI=ON -DVENDRAL_PRECOMPILE_HEADERS=ON)
else
  window=
  "$root/scripts/install-deps.sh" build
  targets="vendral-cli vendral-marketsim"
  configure=(-DVENDRAL_BUILD_GUI=OFF)
fi
# Its own build folder, optimised as the tests' build but without debug information and without
# the tests, so that the first run compiles only what it runs. Each library is compiled as a few
# unity files (CMake's unity build, 16 sources a file), so the standard library's, Boost's and Qt's
# headers are parsed a few times rather than once a source, and the desktop program's shared headers
# are precompiled; a first build takes well under half the compiler time it took source by source.
# The compiler cache is left out: this folder's flags are its own, so a first build would only fill
# the cache, and later builds here are incremental. No hardening flags either: they bring debug
# information with them, and this build is for a local run, not for shipping.
build="$root/build-demo"
[[ -n "${VENDRAL_DEMO_STRICT:-}" ]] && configure+=(-DVENDRAL_WARNINGS_AS_ERRORS=ON)
VENDRAL_HARDENING=0 CCACHE_DISABLE=1 VENDRAL_BUILD_DIR="$build" VENDRAL_BUILD_TYPE=Release VENDRAL_TARGETS="$targets" \
  "$root/scripts/build.sh" -DVENDRAL_BUILD_TESTS=OFF -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 "${configure[@]}"
[[ -n "${VENDRAL_DEMO_BUILD_ONLY:-}" ]] && exit 0

cli="$build/src/cli/vendral-cli"
sim="$build/tools/marketsim/vendral-marketsim"
out="${VENDRAL_DEMO_DIR:-$root/out/demo}"
rm -rf "$out"
mkdir -p "$out"

source "$root/scripts/marketsim-start.sh"
trap stop_marketsim EXIT

if [[ -n "${VENDRAL_ENDPOINTS:-}" ]]; then
  endpoints="$VENDRAL_ENDPOINTS"
  credentials="${VENDRAL_CREDENTIALS:?set VENDRAL_CREDENTIALS with VENDRAL_ENDPOINTS}"
  list="${VENDRAL_LIST:?set VENDRAL_LIST with VENDRAL_ENDPOINTS}"
else
  start_marketsim "$sim" "$out/sim"
  echo "simulated marketplace: $(grep 'http port' "$out/sim.log" | awk '{print "http://127.0.0.1:" $3}')"
  endpoints="$out/sim/endpoints.ini"
  credentials="$out/sim/credentials.txt"
  list="${VENDRAL_LIST:-$out/sim/fixtures.txt}"
fi

if [[ -n "$window" ]]; then
  echo "Opening the desktop program; press 生成数据包 to copy the listed items (packages go to the desktop"
  echo "folder unless you choose a path with 更改)."
  [[ $(id -u) -eq 0 ]] && export QTWEBENGINE_DISABLE_SANDBOX=1  # Chromium refuses to run as root otherwise
  "$build/src/gui/vendral" --data-dir "$out/data" --endpoints "$endpoints" --credentials "$credentials" \
    --list "$list"
  exit $?
fi

status=0
"$cli" generate --list "$list" --out "$out/package/vendral-demo.csv" --endpoints "$endpoints" \
  --credentials "$credentials" --data-dir "$out/data" --remaining "$out/left-in-list.txt" || status=$?
echo
if [[ $status -eq 0 ]]; then
  echo "Package written: $out/package/vendral-demo.csv (pictures in $out/package/vendral-demo/)"
else
  echo "No package was written (exit status $status)." >&2
fi
exit $status

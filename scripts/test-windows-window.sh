#!/usr/bin/env bash
# vendral.exe under Wine on a private X display, driven through window messages by
# window_driver_test.exe (tests/windows/window_driver_test.cpp). Builds both first.
#   VENDRAL_JOBS=N   parallel build jobs (default: number of cores)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
windows_build="${VENDRAL_WINDOWS_BUILD_DIR:-$root/build-windows}"
"$root/scripts/install-deps.sh" wine-window
VENDRAL_TARGETS="vendral window_driver_test" "$root/scripts/build-windows.sh" -DVENDRAL_WARNINGS_AS_ERRORS=ON
source "$root/scripts/wine-env.sh"
trap stop_wine_display EXIT
start_wine_display "$windows_build/wine"
"$wine" "$windows_build/tests/windows/window_driver_test.exe"

#!/usr/bin/env bash
# vendral.exe under Wine on a private X display, driven through window messages by
# window_driver_test.exe (tests/windows/window_driver_test.cpp) against the Linux simulated
# marketplace over loopback. Builds all three first.
#   VENDRAL_JOBS=N   parallel build jobs (default: number of cores)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
windows_build="${VENDRAL_WINDOWS_BUILD_DIR:-$root/build-windows}"
"$root/scripts/install-deps.sh" wine-window
VENDRAL_TARGETS="vendral window_driver_test" "$root/scripts/build-windows.sh" -DVENDRAL_WARNINGS_AS_ERRORS=ON
VENDRAL_TARGETS=vendral-marketsim "$root/scripts/build.sh" -DVENDRAL_WARNINGS_AS_ERRORS=ON
source "$root/scripts/wine-env.sh"
source "$root/scripts/marketsim-start.sh"
work="$(mktemp -d)"
cleanup() {
  stop_marketsim
  stop_wine_display
  rm -rf "$work"
}
trap cleanup EXIT
# Answers take a little while, as over a network, so that a run lasts long enough to be stopped.
start_marketsim "${VENDRAL_BUILD_DIR:-$root/build}/tools/marketsim/vendral-marketsim" "$work/sim" --latency-ms 200
start_wine_display "$windows_build/wine"
# Under Wine the Linux root is drive Z:.
VENDRAL_SIM_DIR="Z:$work/sim" "$wine" "$windows_build/tests/windows/window_driver_test.exe"
# vendral.exe runs in the system's code page (936 here). A program that asks for another one (a
# manifest's activeCodePage) makes Wine rewrite the prefix's font choices for it, and the menu's
# Chinese then draws as boxes: the prefix must come out as it went in.
/usr/lib/wine/wineserver -w
if ! grep -q '^"Codepages"="936,936"' "$windows_build/wine/user.reg"; then
  echo "test-windows-window.sh: the prefix's code page changed while vendral.exe ran ($(grep '^"Codepages"' "$windows_build/wine/user.reg"))" >&2
  exit 1
fi

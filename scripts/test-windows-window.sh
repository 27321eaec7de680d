#!/usr/bin/env bash
# vendral.exe under Wine on a private X display, driven through window messages by
# window_driver_test.exe (tests/windows/window_driver_test.cpp) against the Linux simulated
# marketplace over loopback, at 100 % and 150 % scaling (96 and 144 DPI, the prefix's LogPixels),
# and started at 125 % and 200 % (120 and 192 DPI) to see it fit its screen. Before that, the
# window's parts in their own process (win32_parts_test.exe). Builds all of them first.
#   VENDRAL_JOBS=N   parallel build jobs (default: number of cores)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
windows_build="${VENDRAL_WINDOWS_BUILD_DIR:-$root/build-windows}"
"$root/scripts/install-deps.sh" wine-window
VENDRAL_TARGETS="vendral window_driver_test win32_parts_test" "$root/scripts/build-windows.sh" \
  -DVENDRAL_WARNINGS_AS_ERRORS=ON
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

# Runs a Windows program of the build at DPI $1 on a display of its own. The prefix's desktop
# process takes the DPI when it starts, so the prefix starts anew with it; afterwards it is set back
# to 96. Wine's "err" messages of exceptions are on: one that Wine swallowed in a window procedure
# (as it does for one raised while a message is sent to the window from the system) fails the run
# although the program went on.
at_dpi() {
  local dpi="$1" log="$work/at-$1.log" status=0
  shift
  start_wine_display "$windows_build/wine"
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
  wait_for_wine_services
  # Under Wine the Linux root is drive Z:.
  VENDRAL_SIM_DIR="Z:$work/sim" WINEDEBUG=-all,err+seh "$wine" "$@" 2>&1 | tee "$log" || status=$?
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
  stop_wine_display
  if grep -a 'err:seh' "$log" >&2; then
    echo "test-windows-window.sh: an exception was raised in a window procedure at $dpi DPI (above)" >&2
    return 1
  fi
  return "$status"
}
at_dpi 96 "$windows_build/tests/windows/win32_parts_test.exe"
at_dpi 96 "$windows_build/tests/windows/window_driver_test.exe"
at_dpi 144 "$windows_build/tests/windows/window_driver_test.exe"
for dpi in 120 192; do
  GTEST_FILTER='WindowDriverTest.ShowsTheTitle*:WindowDriverTest.TheWindowFitsItsScreen*' \
    at_dpi "$dpi" "$windows_build/tests/windows/window_driver_test.exe"
done
# vendral.exe runs in the system's code page (936 here). A program that asks for another one (a
# manifest's activeCodePage) makes Wine rewrite the prefix's font choices for it, and the menu's
# Chinese then draws as boxes: the prefix must come out as it went in.
/usr/lib/wine/wineserver -w
if ! grep -q '^"Codepages"="936,936"' "$windows_build/wine/user.reg"; then
  echo "test-windows-window.sh: the prefix's code page changed while vendral.exe ran ($(grep '^"Codepages"' "$windows_build/wine/user.reg"))" >&2
  exit 1
fi

#!/usr/bin/env bash
# Takes the README's screenshots of the Windows window under Wine on a private display: vendral.exe
# with the simulated marketplace's fixture list, at 100 % scaling (96 DPI, a 1280x900 screen:
# docs/vendral-windows-main-window.png) and at 150 % (144 DPI, a 1920x1080 screen:
# docs/vendral-windows-main-window-150.png). Needs the Windows build (scripts/build-windows.sh) and
# the Linux simulator (VENDRAL_TARGETS=vendral-marketsim scripts/build.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VENDRAL_BUILD_DIR:-$root/build}"
windows_build="${VENDRAL_WINDOWS_BUILD_DIR:-$root/build-windows}"
"$root/scripts/install-deps.sh" wine-window
source "$root/scripts/wine-env.sh"
source "$root/scripts/marketsim-start.sh"

work="$(mktemp -d)"
app=""
cleanup() {
  [[ -n "$app" ]] && kill "$app" 2>/dev/null
  stop_marketsim
  stop_wine_display
  rm -rf "$work"
}
trap cleanup EXIT
start_marketsim "$build/tools/marketsim/vendral-marketsim" "$work/sim"
mkdir -p "$root/docs"

# shot DPI SCREEN FILE: the main window at that DPI on a screen of that size, the picture of the
# window alone (Wine draws its frame itself: no window manager runs).
shot() {
  local dpi="$1" screen="$2" file="$3" id=""
  VENDRAL_WINE_SCREEN="$screen" start_wine_display "$windows_build/wine"
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
  wait_for_wine_services
  "$wine" "$windows_build/src/win32/vendral.exe" --data-dir "Z:$work/data-$dpi" \
    --endpoints "Z:$work/sim/endpoints.ini" --credentials "Z:$work/sim/credentials.txt" \
    --list "Z:$work/sim/fixtures.txt" >"$work/app-$dpi.log" 2>&1 &
  app=$!
  # Wine's first start of a prefix takes a while; the window is there once X knows its title.
  for _ in $(seq 120); do
    id="$(xwininfo -root -tree 2>/dev/null | awk '/"Vendral V[0-9.]*"/ { print $1; exit }')"
    [[ -n "$id" ]] && break
    sleep 0.5
  done
  [[ -n "$id" ]] || { echo "screenshot-windows.sh: no window at $dpi DPI" >&2; return 1; }
  sleep 2  # the list and the log fill after the window shows
  import -window "$id" "$root/docs/$file"
  echo "docs/$file written ($(xwininfo -id "$id" | awk '/Width|Height/ { printf "%s ", $2 }')px)"
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
  stop_wine_display
}
shot 96 1280x900x24 vendral-windows-main-window.png
shot 144 1920x1080x24 vendral-windows-main-window-150.png

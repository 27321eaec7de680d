#!/usr/bin/env bash
# Takes the README's screenshot of the Windows window under Wine on a private display: vendral.exe
# with the simulated marketplace's fixture list (docs/vendral-windows-main-window.png). Needs the
# Windows build (scripts/build-windows.sh) and the Linux simulator (VENDRAL_TARGETS=vendral-marketsim
# scripts/build.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VENDRAL_BUILD_DIR:-$root/build}"
windows_build="${VENDRAL_WINDOWS_BUILD_DIR:-$root/build-windows}"
"$root/scripts/install-deps.sh" wine-window
source "$root/scripts/wine-env.sh"
source "$root/scripts/marketsim-start.sh"

work="$(mktemp -d)"
cleanup() {
  kill "${app:-}" 2>/dev/null || true
  stop_marketsim
  stop_wine_display
  rm -rf "$work"
}
trap cleanup EXIT

start_marketsim "$build/tools/marketsim/vendral-marketsim" "$work/sim"
start_wine_display "$windows_build/wine"
"$wine" "$windows_build/src/win32/vendral.exe" --data-dir "Z:$work/data" --endpoints "Z:$work/sim/endpoints.ini" \
  --credentials "Z:$work/sim/credentials.txt" --list "Z:$work/sim/fixtures.txt" >"$work/app.log" 2>&1 &
app=$!
# Wine's first start of a prefix takes a while; the window is there once X knows its title.
for _ in $(seq 120); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Vendral V' && break
  sleep 0.5
done
sleep 2  # the list and the log fill after the window shows
mkdir -p "$root/docs"
import -window root -crop 904x704+0+0 "$root/docs/vendral-windows-main-window.png"
echo "docs/vendral-windows-main-window.png written"

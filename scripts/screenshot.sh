#!/usr/bin/env bash
# Takes the README's screenshots of the desktop program under Xvfb: the main window with the
# simulated marketplace's fixture list at the start-up tint (docs/vendral-main-window.png) and after
# the hue slider was dragged (docs/vendral-main-window-tinted.png), and a first start without
# application keys with two pairs typed on its key page, one of them wrong
# (docs/vendral-key-page.png). Needs a build (scripts/build.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VENDRAL_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh" build desktop screenshot

work="$(mktemp -d)"
display=":$((90 + RANDOM % 9))"
cleanup() { kill "${app:-}" "${sim:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

"$build/tools/marketsim/vendral-marketsim" --out-dir "$work/sim" >"$work/sim.log" 2>&1 &
sim=$!
for _ in $(seq 100); do [[ -f "$work/sim/fixtures.txt" ]] && break; sleep 0.1; done
Xvfb "$display" -screen 0 1280x900x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY="$display" QTWEBENGINE_DISABLE_SANDBOX=1 "$build/src/gui/vendral" --data-dir "$work/data" \
  --endpoints "$work/sim/endpoints.ini" --credentials "$work/sim/credentials.txt" \
  --list "$work/sim/fixtures.txt" >"$work/app.log" 2>&1 &
app=$!
sleep 8
mkdir -p "$root/docs"
DISPLAY="$display" import -window root -crop 904x700+0+0 "$root/docs/vendral-main-window.png"
# Drag the hue slider ("滑块条1", 125 pixels wide in the strip above the side panel, its handle in
# the middle at 836,135) to about a quarter of its range.
DISPLAY="$display" xdotool mousemove 836 135 mousedown 1 mousemove 821 135 mousemove 806 135 mouseup 1
sleep 1
DISPLAY="$display" import -window root -crop 904x700+0+0 "$root/docs/vendral-main-window-tinted.png"

# A first start: no keys. The notice's button "设置应用密钥" (at the collection page's top right)
# opens 配置 → 应用密钥; two pairs typed into its paste box are checked as they are typed.
kill "$app"
wait "$app" 2>/dev/null || true
env -u VENDRAL_CREDENTIALS DISPLAY="$display" QTWEBENGINE_DISABLE_SANDBOX=1 "$build/src/gui/vendral" \
  --data-dir "$work/first-day" --endpoints "$work/sim/endpoints.ini" --list "$work/sim/fixtures.txt" \
  >"$work/app2.log" 2>&1 &
app=$!
sleep 8
DISPLAY="$display" xdotool mousemove 645 172 click 1
sleep 1
# The key page opens with its paste box focused.
DISPLAY="$display" xdotool type --delay 5 "12345678:0123456789abcdef0123456789abcdef"
DISPLAY="$display" xdotool key Return type --delay 5 "1234567:0123456789abcdef0123456789abcdef"
sleep 1
DISPLAY="$display" import -window root -crop 904x700+0+0 "$root/docs/vendral-key-page.png"
echo "docs/vendral-main-window.png, docs/vendral-main-window-tinted.png and docs/vendral-key-page.png written"

#!/usr/bin/env bash
# Installs the newest out/vendral_<version>_amd64.deb into this machine with apt-get, runs the
# installed programs from /usr/bin (--version of vendral-cli and vendral, a short headless generate
# against the installed vendral-marketsim, the desktop program's first start on an empty data folder
# under Xvfb: its main window shows without keys, a second start hands its list to it, a pair entered
# on its key page is read back by vendral-cli), and removes the package again. Run by scripts/test.sh
# after scripts/package.sh; skipped, with the reason, when not root or when a vendral package is
# installed already (the test would replace and then remove it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [[ $(id -u) -ne 0 ]]; then
  echo "package install test skipped: installing a package into the machine needs root"
  exit 0
fi
deb="$(ls -t "$root"/out/vendral_*_amd64.deb | head -1)"
version="$(dpkg-deb -f "$deb" Version)"

# Worktrees of this project share the machine: one install test at a time.
exec 9>/var/lock/vendral-install-test.lock
flock -w 1800 9
if dpkg-query -W -f='${Status}' vendral 2>/dev/null | grep -q "install ok installed"; then
  echo "package install test skipped: a vendral package is installed on this machine already"
  exit 0
fi

work="$(mktemp -d)"
source "$root/scripts/marketsim-start.sh"
cleanup() {
  kill "${vendral_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true
  stop_marketsim
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq vendral >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; exit 1; }

failures=0
expect_line() {  # expect_line WHAT EXPECTED ACTUAL
  if [[ "$2" == "$3" ]]; then echo "ok: $1"; else echo "FAILED: $1: expected '$2', got '$3'" >&2; failures=$((failures + 1)); fi
}
expect_line "vendral-cli --version" "vendral-cli $version" "$(/usr/bin/vendral-cli --version)"
expect_line "vendral --version without a display" "vendral $version" \
  "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/vendral --version)"

start_marketsim /usr/bin/vendral-marketsim "$work/sim"
head -n 3 "$work/sim/fixtures.txt" >"$work/list.txt"
status=0
/usr/bin/vendral-cli generate --list "$work/list.txt" --out "$work/package/check.csv" \
  --endpoints "$work/sim/endpoints.ini" --credentials "$work/sim/credentials.txt" --data-dir "$work/data" \
  >"$work/generate.log" 2>&1 || status=$?
expect_line "installed vendral-cli generate against the installed vendral-marketsim: exit status" 0 "$status"
expect_line "the run's summary" "total 3, succeeded 3" "$(grep -o 'total [0-9]*, succeeded [0-9]*' "$work/generate.log")"
((status == 0)) || cat "$work/generate.log" >&2

# The first day of an installed Vendral: no keys, an empty data folder. The window shows (it no longer
# ends with status 3), its log says where the keys go, a second start hands its list to it, and keys
# entered on its key page are written for the owner alone.
checks=4
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  checks=$((checks + 6))
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$work/display")"
  # The test command runs the window's tests off any display; this window must be on this one.
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  first_day="$work/first-day"
  QTWEBENGINE_DISABLE_SANDBOX=1 /usr/bin/vendral --data-dir "$first_day" >"$work/vendral.log" 2>&1 &
  vendral_pid=$!
  shown="no window"
  for _ in $(seq 120); do
    if xdotool search --onlyvisible --name '^Vendral V[0-9]' >/dev/null 2>&1; then shown="main window shown"; break; fi
    kill -0 "$vendral_pid" 2>/dev/null || { shown="ended"; break; }
    sleep 0.5
  done
  expect_line "installed vendral on an empty data folder" "main window shown" "$shown"
  expect_line "its log says that no keys are set" 1 \
    "$(cat "$first_day"/logs/*.log 2>/dev/null | grep -c '尚未设置应用密钥（至少需要2对），不能生成数据包' || true)"
  head -n 2 "$work/sim/fixtures.txt" >"$work/second.txt"
  status=0
  QTWEBENGINE_DISABLE_SANDBOX=1 timeout 30 /usr/bin/vendral --data-dir "$first_day" --list "$work/second.txt" \
    >>"$work/vendral.log" 2>&1 || status=$?
  expect_line "a second start hands its list over: exit status" 0 "$status"
  taken=0
  for _ in $(seq 20); do
    taken="$(cat "$first_day"/logs/*.log | grep -c "已把另一次启动带来的列表文件加入列表：$work/second.txt（2个宝贝）" || true)"
    [[ "$taken" == 1 ]] && break
    sleep 0.25
  done
  expect_line "the running window took the second start's list" 1 "$taken"
  # A pair entered as a seller enters it: the notice's 设置应用密钥 (at the collection page's top
  # right as the window lays out at 900 x 700) opens the key page with the paste box focused; two
  # pairs typed there, Tab to 添加 and Space; the command line then reads the file the window
  # wrote, which only its owner may read.
  window="$(xdotool search --onlyvisible --name '^Vendral V[0-9]' | head -1)"
  xdotool mousemove --window "$window" 645 172 click 1
  sleep 1
  xdotool type --delay 5 "12345678:0123456789abcdef0123456789abcdef"
  xdotool key Return type --delay 5 "87654321:fedcba9876543210fedcba9876543210"
  xdotool key Tab space
  listed=""
  for _ in $(seq 20); do
    listed="$(/usr/bin/vendral-cli keys list --data-dir "$first_day" 2>/dev/null | tr '\n' ' ' | tr -s ' ' || true)"
    [[ "$listed" == *"2 usable key pairs"* ]] && break
    sleep 0.25
  done
  expect_line "a pair entered on the key page, read back by vendral-cli keys list" \
    "keys file: $first_day/credentials.txt (readable by its owner only) 2 usable key pairs: 1******8 8******1 " "$listed"
  expect_line "the keys file's mode" 600 "$(stat -c %a "$first_day/credentials.txt" 2>/dev/null)"
  ((failures == 0)) || cat "$work/vendral.log" >&2
else
  echo "the desktop program's first start not tried: Xvfb and xdotool are missing (install-deps.sh test)"
fi

echo "package install test ($(basename "$deb")): $((checks - failures)) passed, $failures failed"
((failures == 0))

#!/usr/bin/env bash
# The desktop program as a seller ends it, through the real program on a private X display with a
# notification area (trayer): its exit question reached by 退出系统 (Ctrl+6) with nothing going and
# during a run, and by the tray menu's 退出程序, answered with the keyboard; the process must be gone
# with status 0 within 5 seconds of the answer.
#   window_exit_check.sh VENDRAL VENDRAL_MARKETSIM VENDRAL_CLI
set -uo pipefail
vendral="$1" sim="$2" cli="$3"
work="$(mktemp -d)"
xvfb_pid="" sim_pid="" app_pid="" tray_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill -9 "$app_pid" 2>/dev/null
  [[ -n "$tray_pid" ]] && kill "$tray_pid" 2>/dev/null
  [[ -n "$sim_pid" ]] && kill "$sim_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window_exit_check: $*" >&2
  exit 1
}

for number in $(seq 150 199); do
  [[ -e "/tmp/.X$number-lock" || -e "/tmp/.X11-unix/X$number" ]] || break
done
export DISPLAY=":$number"
Xvfb "$DISPLAY" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start on $DISPLAY"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
trayer --edge top --align right --widthtype pixel --width 100 --height 30 >/dev/null 2>&1 &
tray_pid=$!
export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu

# Every answer is slow, so a run started below is still going when the question is answered.
"$sim" --out-dir "$work/sim" --latency-ms 400 >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 300); do grep -q '^ready' "$work/sim.log" 2>/dev/null && break; sleep 0.1; done
grep -q '^ready' "$work/sim.log" || fail "the simulator did not start: $(cat "$work/sim.log")"
sources=(--endpoints "$work/sim/endpoints.ini" --credentials "$work/sim/credentials.txt")

# The window of this title, once it is on the screen (up to 60 s: WebEngine's first start is slow).
find_window() {
  timeout 60 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1
}

# Gives the keyboard to a window (there is no window manager to do it) and types into it.
keys_to() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.3
  xdotool key --clearmodifiers "${@:2}"
}

# Opens the exit question from the header's 退出系统 (Ctrl+6), or from the tray menu's 退出程序.
ask_exit() {
  local main icon
  main="$(find_window '^Vendral V')" || true
  [[ -n "$main" ]] || fail "$1: the main window did not show"
  if [[ "$2" == tray ]]; then
    # The program's icon in the notification area: its one small window inside trayer's panel.
    for _ in $(seq 50); do
      icon="$(xdotool search --classname '^vendral$' 2>/dev/null | while read -r w; do
        xwininfo -id "$w" 2>/dev/null | grep -q 'Height: 28' && echo "$w"
      done | head -1)"
      [[ -n "$icon" ]] && break
      sleep 0.1
    done
    [[ -n "$icon" ]] || fail "$1: no icon in the notification area"
    xdotool mousemove --window "$icon" 10 10 click 3
    sleep 0.5
    xdotool key Down Return  # 系统菜单's one entry, 退出程序
  else
    keys_to "$main" ctrl+6
  fi
}

# Answers the exit question with 确 定 (its default button) and waits for the process to end.
confirm_exit_and_wait() {
  local question
  ask_exit "$1" "${2:-header}"
  question="$(find_window '^退出程序？$')" || true
  [[ -n "$question" ]] || fail "$1: the exit question 退出程序？ did not open"
  keys_to "$question" Return
  local answered=$SECONDS
  for _ in $(seq 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app_pid" 2>/dev/null; then
    fail "$1: the program still runs 5 s after 确 定"
  fi
  wait "$app_pid"
  local status=$?
  app_pid=""
  [[ $status -eq 0 ]] || fail "$1: the program ended with status $status"
  echo "$1: ended with status 0, $((SECONDS - answered)) s after 确 定"
}

# Nothing going, nothing touched; then the same through the tray.
"$vendral" --data-dir "$work/idle" "${sources[@]}" >"$work/idle.log" 2>&1 &
app_pid=$!
confirm_exit_and_wait "idle"
"$vendral" --data-dir "$work/idle" "${sources[@]}" >"$work/tray.log" 2>&1 &
app_pid=$!
confirm_exit_and_wait "the tray's 退出程序" tray

# During a run: a run of the command line killed part way leaves its journal; the window offers to
# continue it at start, the seller says 是, and leaves while it goes.
"$cli" generate --list "$work/sim/fixtures.txt" --out "$work/pkg.csv" --data-dir "$work/running" "${sources[@]}" \
  >"$work/cli.log" 2>&1 &
cli_pid=$!
for _ in $(seq 200); do
  ls "$work/running/runs/"*.journal >/dev/null 2>&1 && grep -q '下载完成' "$work/cli.log" && break
  sleep 0.1
done
kill -9 "$cli_pid" 2>/dev/null
wait "$cli_pid" 2>/dev/null
ls "$work/running/runs/"*.journal >/dev/null 2>&1 || fail "the command line left no journal"
"$vendral" --data-dir "$work/running" "${sources[@]}" >"$work/running.log" 2>&1 &
app_pid=$!
offer="$(find_window '^提示$')" || true
[[ -n "$offer" ]] || fail "the interrupted run was not offered at start"
keys_to "$offer" shift+Tab space  # 是 (the default button is 否)
sleep 1
confirm_exit_and_wait "during a run"
# The run was still going when the program ended: its journal waits for the next start.
ls "$work/running/runs/"*.journal >/dev/null 2>&1 || fail "during a run: the run had ended before the exit"

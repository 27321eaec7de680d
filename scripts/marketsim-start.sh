# Sourced by scripts that need the simulated marketplace: start_marketsim BINARY DIR [OPTION...]
# starts it with --out-dir DIR and the options (its log in DIR.log), waits until it says "ready"
# and sets sim_pid; stop_marketsim ends it. The caller installs its own trap that calls
# stop_marketsim.
sim_pid=""

start_marketsim() {
  local binary="$1" dir="$2"
  "$binary" --out-dir "$dir" "${@:3}" >"$dir.log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 1 300); do
    grep -q '^ready' "$dir.log" 2>/dev/null && return 0
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$dir.log" >&2
  echo "vendral-marketsim did not start" >&2
  return 1
}

stop_marketsim() {
  if [[ -n "$sim_pid" ]]; then
    kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    sim_pid=""
  fi
  return 0
}

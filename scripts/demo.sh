#!/usr/bin/env bash
# The main job: installs what is missing, builds, and opens the desktop program with a list of items
# ready to copy; on a machine without a display (or with VENDRAL_HEADLESS=1) it generates the
# import package headless instead.
#
# Without configuration it starts the bundled simulated marketplace (vendral-marketsim) on
# 127.0.0.1 and lists (or packages) its fixture items. To use a real marketplace instead, set
#   VENDRAL_ENDPOINTS=endpoints.ini VENDRAL_CREDENTIALS=FILE|URL VENDRAL_LIST=LIST.txt
# Output goes to out/demo (or $VENDRAL_DEMO_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

cli="$root/build/src/cli/vendral-cli"
sim="$root/build/tools/marketsim/vendral-marketsim"
out="${VENDRAL_DEMO_DIR:-$root/out/demo}"
rm -rf "$out"
mkdir -p "$out"

sim_pid=""
cleanup() { [[ -n "$sim_pid" ]] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null || true; }
trap cleanup EXIT

if [[ -n "${VENDRAL_ENDPOINTS:-}" ]]; then
  endpoints="$VENDRAL_ENDPOINTS"
  credentials="${VENDRAL_CREDENTIALS:?set VENDRAL_CREDENTIALS with VENDRAL_ENDPOINTS}"
  list="${VENDRAL_LIST:?set VENDRAL_LIST with VENDRAL_ENDPOINTS}"
else
  "$sim" --out-dir "$out/sim" > "$out/marketsim.log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 1 300); do
    grep -q '^ready' "$out/marketsim.log" 2>/dev/null && break
    kill -0 "$sim_pid" 2>/dev/null || { cat "$out/marketsim.log"; exit 1; }
    sleep 0.1
  done
  grep -q '^ready' "$out/marketsim.log" || { echo "vendral-marketsim did not start" >&2; exit 1; }
  echo "simulated marketplace: $(grep 'http port' "$out/marketsim.log" | awk '{print "http://127.0.0.1:" $3}')"
  endpoints="$out/sim/endpoints.ini"
  credentials="$out/sim/credentials.txt"
  list="${VENDRAL_LIST:-$out/sim/fixtures.txt}"
fi

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && -z "${VENDRAL_HEADLESS:-}" ]]; then
  echo "Opening the desktop program; press 生成数据包 to copy the listed items (packages go to the desktop"
  echo "folder unless you choose a path with 更改)."
  [[ $(id -u) -eq 0 ]] && export QTWEBENGINE_DISABLE_SANDBOX=1  # Chromium refuses to run as root otherwise
  "$root/build/src/gui/vendral" --data-dir "$out/data" --endpoints "$endpoints" --credentials "$credentials" \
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

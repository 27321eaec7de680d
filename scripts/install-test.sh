#!/usr/bin/env bash
# Installs the newest out/vendral_<version>_amd64.deb into this machine with apt-get, runs the
# installed programs from /usr/bin (--version of vendral-cli and vendral, a short headless generate
# against the installed vendral-marketsim), and removes the package again. Run by scripts/test.sh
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

echo "package install test ($(basename "$deb")): $((4 - failures)) passed, $failures failed"
((failures == 0))

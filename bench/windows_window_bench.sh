#!/usr/bin/env bash
# vendral.exe under Wine on a private X display, measured from outside by window_probe.exe
# (tests/windows/window_probe.cpp): the time from the start of the process to its main window shown
# and answering, with an empty list and with a 520-row list file (--list), the process's peak
# working set with the 520 rows listed, and the time a click on a header button takes to be carried
# out and read back. The prefix is started once before the runs, so Wine's first start of a prefix
# is not counted. Goals: the window within 1.5 s, a click answered within 50 ms.
#   VENDRAL_BENCH_RUNS=N     starts per case (default 5)
#   VENDRAL_BENCH_CLICKS=N   clicks per start in the 520-row case (default 200)
#   VENDRAL_JOBS=N           parallel build jobs (default: number of cores)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
windows_build="${VENDRAL_WINDOWS_BUILD_DIR:-$root/build-windows}"
runs="${VENDRAL_BENCH_RUNS:-5}"
clicks="${VENDRAL_BENCH_CLICKS:-200}"
"$root/scripts/install-deps.sh" wine-window
VENDRAL_TARGETS="vendral window_probe" "$root/scripts/build-windows.sh" -DVENDRAL_WARNINGS_AS_ERRORS=ON
source "$root/scripts/wine-env.sh"
work="$(mktemp -d)"
cleanup() {
  stop_wine_display
  rm -rf "$work"
}
trap cleanup EXIT
start_wine_display "$windows_build/wine"

# 520 rows in the list-file form (GBK, name||id||price||address, CR LF), item addresses only: the
# window lists them without a request. Two credential pairs in a local file, so the start-up goes
# straight on to the main window.
for i in $(seq 1 520); do
  id=$((610000000000 + i))
  printf '夏季新款纯棉短袖T恤女宽松百搭上衣 第%03d款||%d||%d.90||https://item.taobao.com/item.htm?id=%d\r\n' \
    "$i" "$id" $((20 + i % 180)) "$id"
done | iconv -f UTF-8 -t GBK >"$work/list-520.txt"
printf 'bench001:%s,bench002:%s\r\n' "$(printf 'a%.0s' {1..32})" "$(printf 'b%.0s' {1..32})" >"$work/credentials.txt"

probe() { "$wine" "$windows_build/tests/windows/window_probe.exe" "$@"; }
program=("Z:$windows_build/src/win32/vendral.exe" --credentials "Z:$work/credentials.txt")
# Wine's first start of the prefix (its services and the desktop), not counted.
probe --runs 1 -- "${program[@]}" --data-dir "Z:$work/warm-up" >/dev/null

echo "== empty list, $runs starts"
probe --runs "$runs" -- "${program[@]}" --data-dir "Z:$work/empty"
echo "== 520 rows (--list), $runs starts, $clicks clicks each"
probe --runs "$runs" --rows 520 --clicks "$clicks" -- "${program[@]}" --data-dir "Z:$work/rows" \
  --list "Z:$work/list-520.txt"

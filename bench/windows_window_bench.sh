#!/usr/bin/env bash
# vendral.exe under Wine on a private X display, measured from outside by window_probe.exe
# (tests/windows/window_probe.cpp): the time from the start of the process to its main window shown
# and answering, with an empty list and with a 520-row list file (--list), the process's peak
# working set with the 520 rows listed, and the time a click on a header button takes to be carried
# out and read back; at 100 % and at 150 % scaling (96 and 144 DPI, the prefix's LogPixels). Before
# each DPI's runs the prefix starts once unmeasured, so Wine's own first start is not counted.
# Goals: the window within 1.5 s, a click answered within 50 ms, 40 MB with the 520 rows.
#   VENDRAL_BENCH_RUNS=N     starts per case (default 5)
#   VENDRAL_BENCH_CLICKS=N   clicks per start in the 520-row case (default 200)
#   VENDRAL_BENCH_DPI="96 144"   the scalings measured
#   VENDRAL_BENCH_EXE=PATH   another vendral.exe to measure (an earlier build, to compare)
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
exe="${VENDRAL_BENCH_EXE:-$windows_build/src/win32/vendral.exe}"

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
program=("Z:$exe" --credentials "Z:$work/credentials.txt")
for dpi in ${VENDRAL_BENCH_DPI:-96 144}; do
  start_wine_display "$windows_build/wine"
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
  wait_for_wine_services
  # Wine's first start of the prefix's programs at this DPI (its desktop process), not counted.
  probe --runs 1 -- "${program[@]}" --data-dir "Z:$work/warm-up-$dpi" >/dev/null
  echo "== $dpi DPI: empty list, $runs starts"
  probe --runs "$runs" -- "${program[@]}" --data-dir "Z:$work/empty-$dpi"
  echo "== $dpi DPI: 520 rows (--list), $runs starts, $clicks clicks each"
  probe --runs "$runs" --rows 520 --clicks "$clicks" -- "${program[@]}" --data-dir "Z:$work/rows-$dpi" \
    --list "Z:$work/list-520.txt"
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
  stop_wine_display
done

#!/usr/bin/env bash
# The Windows build under Wine: cross-builds the core, vendral-cli.exe and the unit tests
# (scripts/build-windows.sh), runs the unit tests under Wine (ctest in build-windows/), then starts
# the Linux simulated marketplace and generates a package from its fixture list twice, with the Linux
# vendral-cli and with vendral-cli.exe under Wine, and checks that the two packages hold the same rows
# (the package folder's path set aside) and the same pictures by content. Then the window
# (scripts/test-windows-window.sh): vendral.exe driven through window messages on a private X
# display against the simulator. Last, the installer (scripts/test-windows-installer.sh): a silent
# install, start and uninstall in a fresh prefix.
#   VENDRAL_JOBS=N   parallel build jobs and test programs (default: number of cores)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${VENDRAL_JOBS:-$(nproc)}"

"$root/scripts/install-deps.sh" wine-window
"$root/scripts/build-windows.sh" -DVENDRAL_WARNINGS_AS_ERRORS=ON
# The Wine prefix lives beside the build, in the locale the window's tests use; its first start takes
# a few seconds.
source "$root/scripts/wine-env.sh"
use_wine_prefix "$root/build-windows/wine"
"$wine" wineboot --init >/dev/null 2>&1 || true

(cd "$root/build-windows" && ctest --output-on-failure -j "$jobs" --timeout 900)

# The Linux side: the simulated marketplace (a Linux program; the Windows CLI reaches it over
# loopback) and the Linux CLI, the reference.
VENDRAL_TARGETS="vendral-cli vendral-marketsim" "$root/scripts/build.sh" -DVENDRAL_WARNINGS_AS_ERRORS=ON
check="$root/out/windows-check"
rm -rf "$check"
mkdir -p "$check"
source "$root/scripts/marketsim-start.sh"
trap stop_marketsim EXIT
start_marketsim "$root/build/tools/marketsim/vendral-marketsim" "$check/sim"

# Under Wine the Linux root is drive Z:; the Windows CLI gets its paths in that form.
generate() {
  local side="$1"
  shift
  "$@" generate --list "$(prefix "$side")$check/sim/fixtures.txt" --out "$(prefix "$side")$check/$side/pkg.csv" \
    --endpoints "$(prefix "$side")$check/sim/endpoints.ini" --credentials "$(prefix "$side")$check/sim/credentials.txt" \
    --data-dir "$(prefix "$side")$check/$side-data" >"$check/$side.log" 2>&1 || {
    tail -20 "$check/$side.log" >&2
    echo "test-windows.sh: the $side vendral-cli failed" >&2
    return 1
  }
}
prefix() { [[ "$1" == windows ]] && echo "Z:" || true; }
generate linux "$root/build/src/cli/vendral-cli"
generate windows "$wine" "$root/build-windows/src/cli/vendral-cli.exe"
echo "linux:   $(grep -a '^total' "$check/linux.log" | tail -1)"
echo "windows: $(grep -a '^total' "$check/windows.log" | tail -1)"

# Rows: the same bytes once each package's own folder is written the same way (descriptions hold the
# local pictures' paths) and each .tbi picture, named from the moment it was stored, is named by the
# digest of its bytes; the workers finish in their own order, so the rows are compared as a set. The
# replaced texts are ASCII, so the byte-wise replacement cannot touch GBK.
normalise() {
  local side="$1" script="$check/$1.sed"
  : >"$script"
  for picture in "$check/$side/pkg"/*.tbi; do
    [[ -e "$picture" ]] && echo "s#$(basename "$picture" .tbi)#$(sha256sum <"$picture" | cut -c1-32)#g" >>"$script"
  done
  echo "s#Z:$check/$side/#PACKAGE/#g; s#$check/$side/#PACKAGE/#g" >>"$script"
  # One record per line (a row's quoted fields may hold line breaks), the header's three first.
  LC_ALL=C sed -f "$script" "$check/$side/pkg.csv" | perl -e '
    local $/; my $data = <STDIN>; my @records;
    push @records, $1 while $data =~ /\G((?:[^"\r]|"[^"]*"|\r(?!\n))*)\r\n/gc;
    my @header = splice(@records, 0, 3);
    s/\r?\n/\\n/g for @records;
    print "$_\n" for @header, sort @records;'
}
if ! cmp -s <(normalise linux) <(normalise windows); then
  diff <(normalise linux | iconv -f GBK -t UTF-8 -c) <(normalise windows | iconv -f GBK -t UTF-8 -c) | cut -c1-300 |
    head -n 8 >&2
  echo "test-windows.sh: the Windows package's rows differ from the Linux package's" >&2
  exit 1
fi
# Pictures: the description pictures by name and content, the .tbi pictures by content.
pictures() {
  (cd "$check/$1/pkg" && find . -type f ! -name '*.tbi' -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum &&
    find . -type f -name '*.tbi' -exec sha256sum {} + | cut -c1-64 | LC_ALL=C sort)
}
if ! cmp -s <(pictures linux) <(pictures windows); then
  diff <(pictures linux) <(pictures windows) | head -n 8 >&2
  echo "test-windows.sh: the Windows package's pictures differ from the Linux package's" >&2
  exit 1
fi
rows=$(($(normalise linux | wc -l) - 3))
echo "test-windows.sh: the Windows package's $rows rows and $(pictures linux | wc -l) pictures equal the Linux package's"

stop_marketsim
trap - EXIT
"$root/scripts/test-windows-window.sh"
"$root/scripts/test-windows-installer.sh"

#!/usr/bin/env bash
# The Windows installer under Wine, as a seller would meet it: makes out/vendral-<version>-setup.exe
# (scripts/package-windows.sh), installs it silently (/S) into a fresh Wine prefix
# (build-windows/wine-installer) on a private X display, checks the files, the Start-menu link and
# the uninstall entry, starts the installed vendral.exe and waits for its main window
# (window_probe.exe), puts a file into the seller's data folder, checks that the uninstaller changes
# nothing while the program runs, uninstalls silently with the entry's QuietUninstallString and
# checks that the program, its link and its entry are gone and the data folder is still there. Run
# by scripts/test-windows.sh.
#   VENDRAL_JOBS=N   parallel build jobs (default: number of cores)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
windows_build="${VENDRAL_WINDOWS_BUILD_DIR:-$root/build-windows}"
"$root/scripts/install-deps.sh" wine-window windows-package
"$root/scripts/package-windows.sh" -DVENDRAL_WARNINGS_AS_ERRORS=ON
VENDRAL_TARGETS=window_probe "$root/scripts/build-windows.sh" -DVENDRAL_WARNINGS_AS_ERRORS=ON
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$windows_build/CMakeCache.txt")"
setup="$root/out/vendral-$version-setup.exe"

source "$root/scripts/wine-env.sh"
prefix="$windows_build/wine-installer"
work="$(mktemp -d)"
cleanup() {
  stop_wine_display
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "test-windows-installer.sh: $*" >&2
  exit 1
}
# A machine that never had the program: a new prefix every run.
rm -rf "$prefix"
start_wine_display "$prefix"
# Wine would copy every Start-menu link into this machine's own menu (winemenubuilder).
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

# The system's folders as this prefix's user has them, as Linux paths.
folder() {
  local windows_path
  windows_path="$("$wine" cmd /c echo "%$1%" | tr -d '\r')"
  "$wine" winepath -u "$windows_path" | tr -d '\r'
}
local_app_data="$(folder LOCALAPPDATA)"
app_data="$(folder APPDATA)"
install_dir="$local_app_data/Programs/Vendral"
link="$app_data/Microsoft/Windows/Start Menu/Programs/Vendral.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vendral'

status=0
"$wine" "Z:$setup" /S 2>"$work/install.log" || status=$?
if ((status != 0)); then
  tail -n 20 "$work/install.log" >&2
  fail "the silent install failed (exit status $status)"
fi
for file in vendral.exe vendral-cli.exe uninstall.exe vendral.ico help/index.html help/style.css; do
  [[ -f "$install_dir/$file" ]] || fail "$file is not in $install_dir"
done
# Per user: the installer and the uninstaller ask Windows for no elevation (their manifests).
for program in "$setup" "$install_dir/uninstall.exe"; do
  grep -aq 'requestedExecutionLevel level="asInvoker"' "$program" || fail "$(basename "$program") asks for elevation"
done
# A shell link (its header starts with the header size, 0x4C) to the installed program.
[[ -f "$link" ]] || fail "no Start-menu link at $link"
[[ "$(head -c 4 "$link" | od -An -tx1 | tr -d ' ')" == 4c000000 ]] || fail "$link is not a shell link"
grep -aqi 'vendral\.exe' "$link" || fail "$link does not name vendral.exe"

entry="$("$wine" reg query "$uninstall_key" 2>/dev/null | tr -d '\r')" || fail "no uninstall entry $uninstall_key"
value() { sed -n "s/^ *$1 *REG_[A-Z_]* *//p" <<<"$entry"; }
install_location="$(value InstallLocation)"
[[ "$(value DisplayName)" == Vendral ]] || fail "DisplayName is '$(value DisplayName)'"
[[ "$(value DisplayVersion)" == "$version" ]] || fail "DisplayVersion is '$(value DisplayVersion)', not $version"
[[ "$(value Publisher)" == "The Vendral developers" ]] || fail "Publisher is '$(value Publisher)'"
[[ "$("$wine" winepath -u "$install_location" | tr -d '\r')" -ef "$install_dir" ]] ||
  fail "InstallLocation '$install_location' is not $install_dir"
[[ "$(value DisplayIcon)" == "$install_location\\vendral.exe,0" ]] || fail "DisplayIcon is '$(value DisplayIcon)'"
[[ "$(value UninstallString)" == "\"$install_location\\uninstall.exe\"" ]] ||
  fail "UninstallString is '$(value UninstallString)'"
quiet="$(value QuietUninstallString)"
[[ "$quiet" == "\"$install_location\\uninstall.exe\" /S" ]] || fail "QuietUninstallString is '$quiet'"
[[ "$(value NoModify)" == 0x1 && "$(value NoRepair)" == 0x1 ]] || fail "NoModify/NoRepair are not 1"
size_kb=$(($(value EstimatedSize)))
installed_kb=$(du -sk "$install_dir" | cut -f1)
((size_kb > installed_kb / 2 && size_kb < installed_kb * 2)) ||
  fail "EstimatedSize is $size_kb KB; the folder holds $installed_kb KB"

# The installed programs run: the command line says its version, the window shows (with a local
# credentials file, so that the start-up goes on to the main window).
"$wine" "$install_dir/vendral-cli.exe" --version | grep -q "$version" || fail "the installed vendral-cli.exe did not run"
printf 'inst0001:%s,inst0002:%s\r\n' "$(printf '0%.0s' {1..32})" "$(printf '1%.0s' {1..32})" >"$work/credentials.txt"
"$wine" "$windows_build/tests/windows/window_probe.exe" --runs 1 --timeout 60 -- \
  "$install_location\\vendral.exe" --credentials "Z:$work/credentials.txt" ||
  fail "the installed vendral.exe did not show its main window"

# The seller's data: what the program wrote at its start and a file of the seller's.
mkdir -p "$app_data/vendral/lists"
echo "seller's list" >"$app_data/vendral/lists/kept.txt"
data_before="$(cd "$app_data/vendral" && find . -type f | sort)"

# While the program runs, the uninstaller changes nothing and gives up (silent: exit status 2). It
# runs in place here (_?=), so that its exit status is the answer.
"$wine" "$install_dir/vendral.exe" --credentials "Z:$work/credentials.txt" >/dev/null 2>&1 &
running=$!
for _ in $(seq 150); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Vendral V' && break
  sleep 0.2
done
status=0
"$wine" "$install_dir/uninstall.exe" /S "_?=$install_location" || status=$?
kill "$running" 2>/dev/null || true
wait "$running" 2>/dev/null || true
((status == 2)) || fail "the uninstaller did not give up while vendral.exe ran (exit status $status)"
[[ -f "$install_dir/vendral.exe" && -f "$link" ]] || fail "the uninstaller removed files while vendral.exe ran"
"$wine" reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstaller removed its entry while vendral.exe ran"

# Uninstall as the system's app list would, with the entry's own command. The uninstaller copies
# itself to the temporary folder and returns at once; the copy removes the folder.
uninstaller="$(sed -n 's/^"\(.*\)" \/S$/\1/p' <<<"$quiet")"
"$wine" "$uninstaller" /S || fail "the silent uninstall failed to start"
for _ in $(seq 300); do
  [[ -e "$install_dir" ]] || break
  sleep 0.2
done
[[ ! -e "$install_dir" ]] || fail "$install_dir is still there: $(cd "$install_dir" && find . | tr '\n' ' ')"
[[ ! -e "$link" ]] || fail "the Start-menu link is still there"
! "$wine" reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstall entry is still there"
[[ "$(cat "$app_data/vendral/lists/kept.txt" 2>/dev/null)" == "seller's list" ]] ||
  fail "the seller's file in the data folder is gone"
[[ "$(cd "$app_data/vendral" && find . -type f | sort)" == "$data_before" ]] ||
  fail "the data folder changed: $(cd "$app_data/vendral" && find . -type f | sort | tr '\n' ' ')"
# The prefix (700 MB) is kept only when a check failed, to look into.
stop_wine_display
rm -rf "$prefix"
echo "test-windows-installer.sh: $(basename "$setup") installed per user into $install_location, started and uninstalled; the data folder kept its files ($(wc -l <<<"$data_before"))"

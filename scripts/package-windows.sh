#!/usr/bin/env bash
# Makes the Windows installer out/vendral-<version>-setup.exe: cross-builds vendral.exe and
# vendral-cli.exe (scripts/build-windows.sh, which installs the `windows` list), installs NSIS
# (scripts/install-deps.sh windows-package) and runs makensis on the installer's script that the
# build configured (packaging/windows/vendral.nsi.in). The installer is per-user (no administrator
# rights), 64-bit and in Chinese, or English on a system in another language.
#   VENDRAL_JOBS=N   parallel build jobs (default: number of cores)
# Extra arguments go to cmake configure, as with build-windows.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${VENDRAL_WINDOWS_BUILD_DIR:-$root/build-windows}"
"$root/scripts/install-deps.sh" windows-package
VENDRAL_TARGETS="vendral vendral-cli" "$root/scripts/build-windows.sh" "$@"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build_dir/CMakeCache.txt")"
if [[ -z "$version" ]]; then
  echo "package-windows.sh: no project version in $build_dir/CMakeCache.txt" >&2
  exit 1
fi
mkdir -p "$root/out"
setup="$root/out/vendral-$version-setup.exe"
rm -f "$setup"
makensis -V2 -DOUT_FILE="$setup" "$build_dir/vendral.nsi"
echo "package-windows.sh: $setup ($(du -k "$setup" | cut -f1) KB)"

#!/usr/bin/env bash
# Builds the Debian package out/vendral_<version>_amd64.deb: the three programs compiled with
# Debian's hardening flags into build-package/ (or $VENDRAL_PACKAGE_BUILD_DIR), put under /usr by
# CPack, and checked: desktop-file-validate, appstreamcli validate and lintian must report no
# errors (their warnings are printed).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" build desktop package
build="${VENDRAL_PACKAGE_BUILD_DIR:-$root/build-package}"
out="$root/out"

# The programs carry Debian's compiler and linker flags (scripts/build.sh sets them). The test
# command packages the build it has just tested (VENDRAL_PACKAGE_PREBUILT=1 with
# VENDRAL_PACKAGE_BUILD_DIR); on its own this script builds the three programs without the tests.
if [[ -n "${VENDRAL_PACKAGE_PREBUILT:-}" ]]; then
  grep -q -- '-fstack-protector-strong' "$build/CMakeCache.txt" || {
    echo "package.sh: $build was not built with the hardening flags (VENDRAL_HARDENING=0?)" >&2
    exit 1
  }
else
  VENDRAL_BUILD_DIR="$build" "$root/scripts/build.sh" \
    -DVENDRAL_BUILD_TESTS=OFF -DVENDRAL_BUILD_BENCH=OFF -DVENDRAL_FUZZ=OFF
fi

rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB -B "$build/cpack" >"$build/cpack.log") || { cat "$build/cpack.log" >&2; exit 1; }
debs=("$build"/cpack/vendral_*_amd64.deb)
mkdir -p "$out"
deb="$out/$(basename "${debs[0]}")"
cp "${debs[0]}" "$deb"

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
dpkg-deb -x "$deb" "$stage"
echo "== desktop-file-validate"
desktop-file-validate "$stage"/usr/share/applications/*.desktop
echo "== appstreamcli validate"
appstreamcli validate --no-net "$stage"/usr/share/metainfo/*.metainfo.xml
echo "== lintian"
lintian --fail-on error --display-info "$deb"
echo "== $(dpkg-deb -f "$deb" Package Version Depends Recommends | tr '\n' ' ')"
echo "Package written: $deb"

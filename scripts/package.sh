#!/usr/bin/env bash
# Builds the Debian package out/vendral_<version>_amd64.deb: the three programs compiled with
# Debian's hardening flags into build-package/ (or $VENDRAL_PACKAGE_BUILD_DIR), put under /usr by
# CPack, and checked: desktop-file-validate, appstreamcli validate and lintian must report no
# errors (their warnings are printed).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" build package
build="${VENDRAL_PACKAGE_BUILD_DIR:-$root/build-package}"
out="$root/out"

# Debian's compiler and linker flags: stack protector, fortified functions, PIE, full RELRO. The
# source-path mapping is left out so that package builds in different folders share the compiler
# cache; the stripped programs carry no source paths anyway.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath,-fixdebugpath"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
VENDRAL_BUILD_DIR="$build" VENDRAL_BUILD_TYPE=None "$root/scripts/build.sh" \
  -DVENDRAL_BUILD_TESTS=OFF -DVENDRAL_BUILD_BENCH=OFF -DVENDRAL_FUZZ=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"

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

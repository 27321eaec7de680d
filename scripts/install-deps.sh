#!/usr/bin/env bash
# Installs the Debian packages for the named purposes (default: build). Each purpose has one list:
#   build       compile and run vendral-cli and vendral-marketsim (the core's libraries)
#   desktop     on top of build, the desktop program vendral: Qt 6 with WebEngine, Qt's Chinese
#               texts and the Chinese font
#   test        the test suite on top of build (GoogleTest, the differential peers, the package check,
#               a virtual display for the installed desktop program's first start)
#   bench       the benchmarks under bench/ (Google Benchmark)
#   fuzz        the libFuzzer build (clang and its runtime)
#   package     scripts/package.sh: dpkg-shlibdeps and the validators of the .deb and its files
#   screenshot  scripts/screenshot.sh (a virtual display and the tools that drive and capture it)
#   windows     the Windows build of the core and vendral-cli (MinGW-w64, zlib for MinGW, Wine to run
#               it); Boost 1.81's headers are unpacked into build-windows/deps/ rather than installed,
#               because libboost1.81-dev would remove the libboost1.74-dev the Linux build uses
#   wine-window the Windows window under Wine on a private display (scripts/wine-env.sh): Wine's own
#               fonts, the locale sources for zh_CN.UTF-8, the Chinese font, Xvfb and the capture tool
#   windows-package  scripts/package-windows.sh: the Windows build and NSIS (makensis) for the
#               installer vendral-<version>-setup.exe
# Safe to run again: only what is missing is installed, and apt is asked nothing when nothing is.
#   scripts/install-deps.sh build test
set -euo pipefail

declare -A lists
lists[build]="
  build-essential cmake ninja-build ccache pkg-config
  libboost-regex-dev libcurl4-openssl-dev libssl-dev zlib1g-dev libopencc-dev libsimpleini-dev libxlsxwriter-dev"
lists[desktop]="qt6-base-dev qt6-webengine-dev libgl-dev fonts-wqy-microhei qt6-translations-l10n"
lists[package]="dpkg-dev lintian desktop-file-utils appstream"
lists[test]="
  libgtest-dev libgmock-dev
  unzip nodejs perl coreutils gcc-mingw-w64-x86-64 clang-format xvfb xauth xdotool
  ${lists[package]}"
lists[bench]="libbenchmark-dev"
lists[fuzz]="clang libclang-rt-14-dev"
lists[screenshot]="xvfb xauth imagemagick xdotool"
lists[windows]="g++-mingw-w64-x86-64 libz-mingw-w64-dev wine64 libgtest-dev"
lists[wine-window]="${lists[windows]} fonts-wine locales fonts-wqy-microhei xvfb xauth x11-utils imagemagick"
lists[windows-package]="${lists[windows]} nsis"

purposes=("$@")
((${#purposes[@]})) || purposes=(build)
packages=()
for purpose in "${purposes[@]}"; do
  if [[ -z "${lists[$purpose]+set}" ]]; then
    echo "install-deps.sh: unknown purpose '$purpose' (build, desktop, test, bench, fuzz, package, screenshot, windows, wine-window, windows-package)" >&2
    exit 2
  fi
  for p in ${lists[$purpose]}; do packages+=("$p"); done
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Boost.Regex is header-only since 1.76, so the Windows build needs Boost's headers alone: the
# package's files are unpacked beside the build (apt would replace Debian's 1.74 headers with them).
for purpose in "${purposes[@]}"; do
  [[ "$purpose" == windows || "$purpose" == wine-window || "$purpose" == windows-package ]] || continue
  root="$(cd "$(dirname "$0")/.." && pwd)"
  deps="$root/build-windows/deps"
  if [[ ! -f "$deps/boost/usr/include/boost/version.hpp" ]]; then
    mkdir -p "$deps"
    (cd "$deps" && rm -f libboost1.81-dev_*.deb && apt-get download -qq libboost1.81-dev 2>/dev/null &&
      dpkg-deb -x libboost1.81-dev_*.deb boost && rm -f libboost1.81-dev_*.deb) || {
      echo "install-deps.sh: could not fetch and unpack libboost1.81-dev into $deps" >&2
      exit 1
    }
  fi
done

#!/usr/bin/env bash
# Installs the Debian packages for the named purposes (default: build). Each purpose has one list:
#   build       compile vendral, vendral-cli and vendral-marketsim, and run them (with the Chinese
#               font and Qt's Chinese texts)
#   test        the test suite on top of build (GoogleTest, the differential peers, the package check)
#   bench       the benchmarks under bench/ (Google Benchmark)
#   fuzz        the libFuzzer build (clang and its runtime)
#   package     scripts/package.sh: dpkg-shlibdeps and the validators of the .deb and its files
#   screenshot  scripts/screenshot.sh (a virtual display and the tools that drive and capture it)
# Safe to run again: only what is missing is installed, and apt is asked nothing when nothing is.
#   scripts/install-deps.sh build test
set -euo pipefail

declare -A lists
lists[build]="
  build-essential cmake ninja-build ccache pkg-config
  libboost-regex-dev libcurl4-openssl-dev libssl-dev zlib1g-dev libopencc-dev libsimpleini-dev libxlsxwriter-dev
  qt6-base-dev qt6-webengine-dev libgl-dev
  fonts-wqy-microhei qt6-translations-l10n"
lists[package]="dpkg-dev lintian desktop-file-utils appstream"
lists[test]="
  libgtest-dev libgmock-dev
  unzip nodejs perl coreutils gcc-mingw-w64-x86-64 clang-format
  ${lists[package]}"
lists[bench]="libbenchmark-dev"
lists[fuzz]="clang libclang-rt-14-dev"
lists[screenshot]="xvfb xauth imagemagick xdotool"

purposes=("$@")
((${#purposes[@]})) || purposes=(build)
packages=()
for purpose in "${purposes[@]}"; do
  if [[ -z "${lists[$purpose]+set}" ]]; then
    echo "install-deps.sh: unknown purpose '$purpose' (build, test, bench, fuzz, package, screenshot)" >&2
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

#!/usr/bin/env bash
# Installs what is missing (the build and test package lists), checks the sources' layout, builds,
# runs the whole test suite with ctest, then builds the Debian package and tries it installed.
#   VENDRAL_SANITIZE=thread|address;undefined   build and run the suite under a sanitizer (slow)
#   VENDRAL_SLOW_TESTS=1                         also run the slow checks (long differential runs, a
#                                                short fuzzing smoke run of every target)
#   VENDRAL_WINDOWS=1                            also build the core and vendral-cli for Windows and try
#                                                them under Wine (scripts/test-windows.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" build desktop test
# The sources' layout first: a file that differs from .clang-format fails the run at once.
"$root/scripts/format.sh" --check

extra=(-DVENDRAL_WARNINGS_AS_ERRORS=ON)
build_dir="$root/build"
if [[ -n "${VENDRAL_SANITIZE:-}" ]]; then
  extra+=("-DVENDRAL_SANITIZE=${VENDRAL_SANITIZE}")
  build_dir="$root/build-$(echo "$VENDRAL_SANITIZE" | tr ';' '-')"
  # The fortified functions and the sanitizers' interceptors do not mix.
  export VENDRAL_HARDENING=0
fi
VENDRAL_BUILD_DIR="$build_dir" "$root/scripts/build.sh" "${extra[@]}"

export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
# Races inside uninstrumented system libraries (Boost.Regex's block cache, glibc's tzset) are
# suppressed; every report from our own code still fails the run.
export TSAN_OPTIONS="${TSAN_OPTIONS:-} suppressions=$root/tests/tsan.supp halt_on_error=1"
cd "$build_dir"
ctest_args=(--output-on-failure -j "${VENDRAL_JOBS:-$(nproc)}" --timeout 600)
if [[ -n "${VENDRAL_SANITIZE:-}" ]]; then
  # The window's tests (gui.*) are one program linked with Qt WebEngine. Under ThreadSanitizer,
  # Qt's futex-based locks and Chromium's threads are invisible and report races inside those
  # uninstrumented libraries; under AddressSanitizer, WebEngine frees with mismatched operators
  # and leaks at exit. Neither says anything about our code, so that program sits these runs out;
  # the core's threads (workers, requests, the run journal) are all exercised by the other tests.
  ctest_args+=(-E '^gui\.')
fi
ctest "${ctest_args[@]}"

# The main job as the README gives it, headless: its own unity build of vendral-cli and the
# simulator, and a package generated from the simulator's fixture list; then the desktop program's
# unity build. Both with warnings as errors: sources that share a unity file must not warn.
if [[ -z "${VENDRAL_SANITIZE:-}" ]]; then
  mkdir -p "$root/out"
  VENDRAL_DEMO_STRICT=1 VENDRAL_HEADLESS=1 VENDRAL_DEMO_DIR="$root/out/demo-check" "$root/scripts/demo.sh" \
    >"$root/out/demo-check.log" 2>&1 || {
    tail -30 "$root/out/demo-check.log" >&2
    echo "test.sh: the main job (scripts/demo.sh, headless) failed" >&2
    exit 1
  }
  tail -1 "$root/out/demo-check.log"
  VENDRAL_DEMO_STRICT=1 VENDRAL_DEMO_WINDOW=1 VENDRAL_DEMO_BUILD_ONLY=1 "$root/scripts/demo.sh" \
    >"$root/out/demo-window-build.log" 2>&1 || {
    tail -30 "$root/out/demo-window-build.log" >&2
    echo "test.sh: the desktop program's unity build (scripts/demo.sh) failed" >&2
    exit 1
  }
fi

# The Windows build under Wine, only when asked for: it installs MinGW-w64 and Wine and takes minutes.
if [[ -n "${VENDRAL_WINDOWS:-}" ]]; then
  "$root/scripts/test-windows.sh"
fi

# The Debian package, as a user gets it: made from the build just tested and validated
# (scripts/package.sh), then installed into this machine, run from /usr/bin and removed
# (scripts/install-test.sh; root only).
if [[ -z "${VENDRAL_SANITIZE:-}" ]]; then
  VENDRAL_PACKAGE_PREBUILT=1 VENDRAL_PACKAGE_BUILD_DIR="$build_dir" "$root/scripts/package.sh"
  "$root/scripts/install-test.sh"
fi

if [[ -n "${VENDRAL_SLOW_TESTS:-}" && -z "${VENDRAL_SANITIZE:-}" ]]; then
  VENDRAL_FUZZ_SECONDS="${VENDRAL_FUZZ_SECONDS:-15}" "$root/scripts/fuzz.sh"
fi

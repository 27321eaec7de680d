#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (AddressSanitizer + UBSan) into build-fuzz/, seeds
# corpora from the simulated marketplace's answers and runs every target for a while.
#   VENDRAL_FUZZ_SECONDS=N   seconds per target (default 120)
#   VENDRAL_FUZZ_TARGETS="a b"  only these targets
# Findings land in out/fuzz/findings/<target>/; a summary of executions and crashes is printed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" build fuzz

build="$root/build-fuzz"
VENDRAL_HARDENING=0 CC=clang CXX=clang++ VENDRAL_BUILD_DIR="$build" VENDRAL_BUILD_TYPE=RelWithDebInfo "$root/scripts/build.sh" \
  -DVENDRAL_FUZZ=ON -DVENDRAL_BUILD_GUI=OFF -DVENDRAL_BUILD_TESTS=OFF

out="$root/out/fuzz"
seeds="$out/seeds"
mkdir -p "$out"
"$build/fuzz/fuzz_seed_corpora" "$seeds" >/dev/null
seconds="${VENDRAL_FUZZ_SECONDS:-120}"
targets="${VENDRAL_FUZZ_TARGETS:-$(cd "$build/fuzz" && ls *_fuzz)}"

total_crashes=0
printf '%-22s %12s %8s\n' target executions crashes
for target in $targets; do
  corpus="$out/corpus/$target"
  findings="$out/findings/$target"
  mkdir -p "$corpus" "$findings" "$seeds/$target"
  log="$out/$target.log"
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" -fork=1 -ignore_crashes=1 "$corpus" "$seeds/$target" >"$log" 2>&1 || true
  # Fork mode reports "#N: cov: ..." lines; the last N is the number of executions.
  runs=$(grep -Eo '^#[0-9]+' "$log" | tail -1 | tr -d '#' || true)
  crashes=$(find "$findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  printf '%-22s %12s %8s\n' "$target" "${runs:-?}" "$crashes"
  total_crashes=$((total_crashes + crashes))
done
# Exit status 1 when anything was found, so that a smoke run can fail the suite.
((total_crashes == 0))

#!/usr/bin/env bash
# Lays the C++ sources out as .clang-format says (clang-format from Debian).
#   scripts/format.sh           rewrites every file that differs
#   scripts/format.sh --check   changes nothing; lists the files that differ and fails when there are any
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
formatter="${CLANG_FORMAT:-clang-format}"
command -v "$formatter" >/dev/null || { echo "format.sh: $formatter not found (scripts/install-deps.sh test)" >&2; exit 2; }

mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' ':!:tests/data/**' ':!:fuzz/regressions/**')
if [[ "${1:-}" != "--check" ]]; then
  "$formatter" -i --style=file "${files[@]}"
  exit 0
fi
# One call for all files; each difference is reported as "FILE:LINE:COLUMN: error: ...".
mapfile -t differing < <("$formatter" --style=file --dry-run -Werror "${files[@]}" 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if ((${#differing[@]})); then
  echo "format.sh: ${#differing[@]} file(s) differ from .clang-format; run scripts/format.sh:" >&2
  printf '  %s\n' "${differing[@]}" >&2
  exit 1
fi
echo "format.sh: ${#files[@]} files laid out as .clang-format says"

#!/usr/bin/env bash
# Fails when a C++ file differs from .clang-format or has a .clang-tidy finding. Run by
# scripts/test.sh; runs alone too. Needs a configured build only for its compile commands, so
# it configures build-lint/ (with clang, so that every flag is one clang-tidy knows) and
# compiles nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
status=0

files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked files and new ones not yet added; a file deleted but not yet staged is skipped.
  while IFS= read -r f; do
    [[ -f $f ]] && files+=("$f")
  done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | sort -u)
else
  while IFS= read -r f; do files+=("$f"); done < <(
    find . \( -path './build*' -o -path './.git' \) -prune -o \( -name '*.cpp' -o -name '*.h' \) \
      -type f -print | sort)
fi

echo "== clang-format: ${#files[@]} files =="
printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$jobs" clang-format --dry-run --Werror ||
  status=1

echo "== clang-tidy =="
cmake -S . -B build-lint -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
  -DSELFDOC_FUZZ=ON >/dev/null
# Every translation unit the build has, the release-only stub runtime, benchmarks and fuzz programs
# included.
mapfile -t units < <(python3 -c '
import json, sys
print("\n".join(sorted({e["file"] for e in json.load(open(sys.argv[1]))})))
' build-lint/compile_commands.json)
# Each file's report is printed whole, less clang-tidy's count of the warnings it hid in system
# headers, so that parallel runs do not mix their lines.
tidy_one() {
  local out rc=0
  out=$(clang-tidy -p build-lint --quiet "-header-filter=^$root/(src|tests|fuzz)/" "$1" 2>&1) || rc=$?
  [[ -z $out ]] || grep -v -E '^[0-9]+ warnings? generated\.$' <<<"$out" || true
  return $rc
}
export -f tidy_one
export root
printf '%s\0' "${units[@]}" | xargs -0 -n 1 -P "$jobs" bash -c 'tidy_one "$1"' _ || status=1

if ((status)); then echo "lint: FAILED"; else echo "lint: clean (${#units[@]} translation units)"; fi
exit $status

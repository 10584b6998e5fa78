#!/usr/bin/env bash
# Builds and runs every test twice: a plain release build, then the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
status=0
run_config() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== tests in $dir =="
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure || status=1
}
run_config build -DCMAKE_BUILD_TYPE=Release
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_config build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSELFDOC_SANITIZE=ON -DSELFDOC_BENCH=OFF
exit $status

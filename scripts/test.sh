#!/usr/bin/env bash
# Checks format and lint, then builds and runs every test twice: a release build with GCC, then
# the whole suite again built by Clang under AddressSanitizer and UndefinedBehaviorSanitizer.
# Both builds treat warnings as errors. The Clang build also has the fuzz programs, each of
# which ctest runs over a fixed number of inputs (label fuzz; bench/fuzz.sh runs them long).
# The release build also has the viewer's unit tests built for the other target machine, which
# ctest runs under qemu.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
status=0
run_config() {
  local dir=$1 compiler=$2; shift 2
  # A folder set up for the other compiler starts afresh: cmake would reset it itself and lose
  # the options given here.
  local cached
  cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$dir/CMakeCache.txt" 2>/dev/null || true)
  if [[ -n $cached && $cached != "$compiler" && $cached != "$(command -v "$compiler")" ]]; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" -DSELFDOC_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== tests in $dir =="
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure || status=1
}
bash scripts/lint.sh || status=1
run_config build g++ -DCMAKE_BUILD_TYPE=Release -DSELFDOC_CROSS_TESTS=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_config build-sanitize clang++ -DCMAKE_BUILD_TYPE=Debug -DSELFDOC_SANITIZE=ON -DSELFDOC_BENCH=OFF \
    -DSELFDOC_FUZZ=ON
exit $status

#!/usr/bin/env bash
# Long fuzz runs: builds the fuzz programs in build-fuzz/ (clang, ASan and UBSan, optimised) and
# runs each for EXECS inputs (default 10 million) over JOBS parallel processes (default 6), or
# for SECONDS_EACH seconds each when that is set. A crash does not end the run: libFuzzer's fork
# mode keeps every crashing input in build-fuzz/long/NAME/ and goes on, so one shallow fault
# cannot hide the others. The corpus grown from fuzz/corpus/NAME is kept in
# build-fuzz/long/NAME/corpus for the next run. A program with a dictionary (fuzz/NAME.dict)
# mutates with its words. MAX_LEN caps the inputs at that many bytes (seeds longer are cut): by
# default libFuzzer takes the longest seed, and a few large seeds slow a program down several
# times. Prints the inputs run and the crashing inputs kept per program.
# Usage: bench/fuzz.sh [NAME...] (all when none).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
execs=${EXECS:-10000000}
jobs=${JOBS:-6}
build=$root/build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSELFDOC_FUZZ=ON -DSELFDOC_TESTS=OFF -DSELFDOC_BENCH=OFF >/dev/null
names=("$@")
if ((${#names[@]} == 0)); then
  for f in fuzz/*_fuzz.cpp; do
    f=${f##*/}
    names+=("${f%_fuzz.cpp}")
  done
fi
cmake --build "$build" -j "$jobs" --target "${names[@]/#/fuzz_}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
# The crashing, leaking, hanging and memory-hungry inputs kept in a directory.
kept() {
  find "$1" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) | wc -l
}
status=0
for name in "${names[@]}"; do
  out=$build/long/$name
  mkdir -p "$out/corpus" "$out/logs"
  limit=(-runs="$execs")
  [[ -n ${SECONDS_EACH:-} ]] && limit=(-max_total_time="$SECONDS_EACH")
  [[ -n ${MAX_LEN:-} ]] && limit+=(-max_len="$MAX_LEN")
  dictionary=()
  [[ -f fuzz/$name.dict ]] && dictionary=(-dict="$root/fuzz/$name.dict")
  echo "== fuzz_$name: ${limit[*]} over $jobs processes"
  before=$(kept "$out")
  log=$out/logs/fork.log
  (cd "$out/logs" && "$build/fuzz/fuzz_$name" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 \
    -ignore_ooms=1 "${limit[@]}" -artifact_prefix="$out/" "${dictionary[@]}" "$out/corpus" \
    "$root/fuzz/corpus/$name" >"$log" 2>&1) || status=1
  # The fork loop reports "#RUNS: cov: ... oom/timeout/crash: O/T/C ..." after every job.
  total=$(awk '/^#[0-9]+: cov:/ {n = substr($1, 2, length($1) - 2)} END {print n + 0}' "$log")
  seconds=$(awk '/^INFO: exiting:/ {print $NF}' "$log")
  crashes=$(kept "$out")
  echo "fuzz_$name: $total inputs run in ${seconds:-?}, $((crashes - before)) new crashing inputs" \
    "($crashes in all) kept in $out"
  ((crashes == before)) || status=1
done
exit $status

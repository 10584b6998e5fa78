#!/usr/bin/env bash
# Long fuzz runs: builds the fuzz programs in build-fuzz/ (clang, ASan and UBSan, optimised) and
# runs each for EXECS inputs (default 10 million) in JOBS parallel processes (default 6), or for
# SECONDS_EACH seconds each when that is set. The corpus grown from fuzz/corpus/NAME is kept in
# build-fuzz/long/NAME/corpus for the next run; crashing inputs go to build-fuzz/long/NAME/. A
# program with a dictionary (fuzz/NAME.dict) mutates with its words. MAX_LEN caps the inputs at
# that many bytes (seeds longer are cut): by default libFuzzer takes the longest seed, and a few
# large seeds slow a program down several times.
# Prints the inputs run per program. Usage: bench/fuzz.sh [NAME...] (all when none).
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
status=0
for name in "${names[@]}"; do
  out=$build/long/$name
  mkdir -p "$out/corpus" "$out/logs"
  rm -f "$out"/logs/fuzz-*.log
  limit=(-runs=$(((execs + jobs - 1) / jobs)))
  [[ -n ${SECONDS_EACH:-} ]] && limit=(-max_total_time="$SECONDS_EACH")
  dictionary=()
  [[ -f fuzz/$name.dict ]] && dictionary=(-dict="$root/fuzz/$name.dict")
  [[ -n ${MAX_LEN:-} ]] && limit+=(-max_len="$MAX_LEN")
  echo "== fuzz_$name: ${limit[*]} in each of $jobs jobs"
  # -jobs runs independent processes sharing the corpus; each logs to fuzz-N.log in its cwd.
  (cd "$out/logs" && "$build/fuzz/fuzz_$name" -jobs="$jobs" -workers="$jobs" "${limit[@]}" \
    -artifact_prefix="$out/" -print_final_stats=1 "${dictionary[@]}" "$out/corpus" \
    "$root/fuzz/corpus/$name" >/dev/null 2>&1) || status=1
  total=$(cat "$out"/logs/fuzz-*.log | awk '/^stat::number_of_executed_units:/ {s += $2} END {print s + 0}')
  crashes=$(find "$out" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  echo "fuzz_$name: $total inputs run, $crashes crashing inputs kept in $out"
  ((crashes == 0)) || status=1
done
exit $status

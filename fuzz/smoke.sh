#!/usr/bin/env bash
# A short fuzz run for the test command. PROGRAM first replays every seed in SEEDS whole, then
# tries RUNS inputs grown from them (with the words of DICTIONARY when one is given), with a
# fixed seed so that every run tries the same inputs. Grown inputs are kept to MAX_LEN bytes:
# the long seeds are regressions to replay, and mutating them under the sanitizers costs
# seconds an input. New inputs go to a temporary directory (the checked-in seeds stay as they
# are); a crashing input is kept in ARTIFACTS.
# Usage: smoke.sh PROGRAM SEEDS RUNS ARTIFACTS [DICTIONARY]
set -euo pipefail
program=$1 seeds=$2 runs=$3 artifacts=$4
max_len=4096
dictionary=()
[[ -n ${5:-} ]] && dictionary=(-dict="$5")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"
mapfile -t files < <(find -L "$seeds" -type f | sort)
if ((${#files[@]})); then
  "$program" -artifact_prefix="$artifacts/" "${files[@]}"
fi
"$program" -runs="$runs" -seed=1 -max_len="$max_len" -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "${dictionary[@]}" "$work" "$seeds"

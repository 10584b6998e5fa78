#!/usr/bin/env bash
# A short fuzz run for the test command: PROGRAM tries RUNS inputs grown from the seeds in SEEDS
# (with the words of DICTIONARY when one is given), with a fixed seed so that every run tries the
# same inputs. New inputs go to a temporary directory (the checked-in seeds stay as they are); a
# crashing input is kept in ARTIFACTS.
# Usage: smoke.sh PROGRAM SEEDS RUNS ARTIFACTS [DICTIONARY]
set -euo pipefail
program=$1 seeds=$2 runs=$3 artifacts=$4
dictionary=()
[[ -n ${5:-} ]] && dictionary=(-dict="$5")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"
"$program" -runs="$runs" -seed=1 -print_final_stats=1 -artifact_prefix="$artifacts/" \
  "${dictionary[@]}" "$work" "$seeds"

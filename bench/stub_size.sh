#!/usr/bin/env bash
# The stripped size of selfdoc-stub (target at most 96 KiB) and the shared libraries it needs
# (target: the C and C++ standard libraries only).
# Usage: bash bench/stub_size.sh [BUILD_DIR]   (default: build; use a Release build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
stub="$build/selfdoc-stub"
[[ -x $stub ]] || { echo "no $stub: build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$stub" "$work/stub"
strip "$work/stub"
bytes=$(stat -c %s "$work/stub")
awk -v b="$bytes" 'BEGIN { printf "selfdoc-stub stripped: %d bytes = %.1f KiB (target <= 96 KiB)\n", b, b / 1024 }'
echo "needs: $(readelf -d "$work/stub" | awk '/NEEDED/ { gsub(/[][]/, "", $5); printf "%s ", $5 }')"

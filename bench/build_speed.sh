#!/usr/bin/env bash
# Times `selfdoc build` of a generated 20 MB source against `iconv -f UTF-8 -t CP437` of the same
# file (best of three runs each) and prints the ratio; the target is at most 2.
# Usage: bash bench/build_speed.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
selfdoc="$build/selfdoc"
[[ -x $selfdoc ]] || { echo "no $selfdoc: build first" >&2; exit 1; }
command -v iconv >/dev/null || { echo "iconv is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 20 MB of source: entries of about 48 KB, lines of prose with accents, key names and markers.
awk 'BEGIN {
  print "@document Speed test · 20 MB"
  print "@intro Welcome"
  print "A generated document for timing the compiler."
  print "@status {text=0x70}"
  print " \\hEsc\\h leaves"
  line = 0
  for (entry = 0; bytes < 20000000; ++entry) {
    printf "@topic Entry %d {print save}\n", entry
    for (i = 0; i < 640; ++i) {
      s = sprintf("[%d] Línea %d: el niño pidió un café crème; über \\hF10\\h, señal ñandú.", i, ++line)
      print s
      bytes += length(s) + 1
    }
  }
}' >"$work/source.sdoc"
size=$(stat -c %s "$work/source.sdoc")

now() { date +%s%N; }
best() {
  local best=0
  for _ in 1 2 3; do
    local start end
    start=$(now)
    "$@"
    end=$(now)
    local t=$((end - start))
    ((best == 0 || t < best)) && best=$t
  done
  echo "$best"
}
build_ns=$(best "$selfdoc" build "$work/source.sdoc" --doc-only -o "$work/out.doc")
iconv_ns=$(best sh -c "iconv -f UTF-8 -t CP437 '$work/source.sdoc' >'$work/out.txt'")

awk -v size="$size" -v b="$build_ns" -v i="$iconv_ns" 'BEGIN {
  printf "source: %.1f MB\n", size / 1e6
  printf "selfdoc build: %.3f s (%.0f MB/s)\n", b / 1e9, size / 1e6 / (b / 1e9)
  printf "iconv:         %.3f s (%.0f MB/s)\n", i / 1e9, size / 1e6 / (i / 1e9)
  printf "ratio build/iconv: %.2f (target <= 2)\n", b / i
}'

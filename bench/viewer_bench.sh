#!/usr/bin/env bash
# Whole-program figures of the viewer on a generated 20 MB document of 5,000 entries, each next to
# a familiar program doing the same job on the same text, printed as ratios:
#   (a) open -> first frame -> quit, against less on the plain text (both in a pseudo-terminal)
#   (b) F7 search for a word that only the last entry holds, against grep -ic on the plain text
#   (c) peak resident memory while the found entry is shown
#   (d) bytes sent to the terminal for one page down in a full-screen entry, against the fewest
#       bytes that could bring the screen from the old frame to the new one
# Usage: bench/viewer_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
runs=${2:-7}
stub=$build/selfdoc-stub
driver=$build/bench/bench_viewer_pty
[[ -x $stub && -x $driver ]] || { echo "no $stub or $driver: build first" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is needed" >&2; exit 1; }
work=$(mktemp -d /tmp/selfdoc-bench.XXXXXX)
trap 'tmux -L "sdb$$" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
python3 "$here/viewer_bench.py" generate "$work"
cat "$stub" "$work/document.bin" > "$work/viewer"
chmod 755 "$work/viewer"
"$driver" "$work" "$runs"
bash "$here/viewer_pgdn.sh" "$work"

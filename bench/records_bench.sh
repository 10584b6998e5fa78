#!/usr/bin/env bash
# The cost of opening the top-level menu on generated documents of 1,000, 5,000 and 25,000
# entries (all of them topics of that menu, about 400 bytes of text each):
#   menu ms    from the Enter that closes the intro window to the menu on the screen (median
#              and best of RUNS, in a pseudo-terminal)
#   peak KiB   the viewer's peak resident memory with the menu open
#   calls      system calls of the whole run, open -> menu -> Esc (strace -c -f), and how many
#              of them were lseek and read/pread64
#   menu calls system calls from the read of that Enter to the write of the menu's frame
# The system call columns need strace; without it they are left out.
# Usage: bench/records_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
runs=${2:-15}
stub=$build/selfdoc-stub
driver=$build/bench/bench_menu_pty
[[ -x $stub && -x $driver ]] || { echo "no $stub or $driver: build first" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is needed" >&2; exit 1; }
have_strace=1
command -v strace >/dev/null || { have_strace=0; echo "(no strace: system calls not counted)"; }
work=$(mktemp -d /tmp/selfdoc-records.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Total calls, lseek, read + pread64 from a strace -c summary.
summarise() {
  awk '$NF == "total" { total = $4 }
       $NF == "lseek" { seeks = $4 }
       $NF == "read" || $NF == "pread64" { reads += $4 }
       END { printf "%d %d %d", total, seeks, reads }' "$1"
}

# Calls from the read that delivered the Enter up to and including the next write.
menu_calls() {
  awk '!counting && /read\([0-9]+, "\\r"/ { counting = 1; next }
       counting { n++ } counting && /write\(/ { print n; exit }' "$1"
}

printf '%8s %9s %9s %9s %8s %7s %7s %10s\n' entries "menu ms" "best ms" "peak KiB" calls lseek reads "menu calls"
for entries in 1000 5000 25000; do
  dir=$work/$entries
  mkdir -p "$dir"
  python3 "$here/viewer_bench.py" generate "$dir" "$entries" $((entries * 400))
  cat "$stub" "$dir/document.bin" >"$dir/viewer"
  chmod 755 "$dir/viewer"
  read -r median best rss < <("$driver" "$runs" "$dir/viewer")
  calls="- - -" window=-
  if ((have_strace)); then
    "$driver" 1 strace -f -c -o "$dir/summary" "$dir/viewer" >/dev/null
    calls=$(summarise "$dir/summary")
    "$driver" 1 strace -f -o "$dir/trace" "$dir/viewer" >/dev/null
    window=$(menu_calls "$dir/trace")
  fi
  read -r total seeks reads <<<"$calls"
  printf '%8d %9s %9s %9s %8s %7s %7s %10s\n' "$entries" "$median" "$best" "$rss" "$total" "$seeks" "$reads" "$window"
done

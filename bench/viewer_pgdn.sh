#!/usr/bin/env bash
# Figures (d) and (e) of bench/viewer_bench.sh. (e): the bytes for one line scrolled (Down with
# the cursor on the entry window's bottom row), the mean of ten, next to less moving one line
# down (j) on the same text. (d): the bytes the viewer sends for one page down in a full-screen
# entry, against an estimate of the fewest bytes that bring the terminal from the old
# screen to the new one: per changed row one cursor move (a vertical one when the column is
# already right), the changed cells' glyphs, unchanged gaps rewritten or skipped with a cursor
# forward, whichever is shorter, the shortest SGR for every change of colours after the first,
# and one final cursor move. Hiding the cursor while drawing is not counted.
# tmux holds the screens; pipe-pane records what the viewer sends.
# Usage: bench/viewer_pgdn.sh [DIR]  (DIR as viewer_bench.sh made it; without one the document is
# generated here and shown with build/selfdoc-stub, or $SELFDOC_BIN/selfdoc-stub)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tm() { tmux -L "sdb$$" -f /dev/null "$@"; }
if (($#)); then
  work=$1
  trap 'tm kill-server 2>/dev/null || true' EXIT
else
  work=$(mktemp -d /tmp/selfdoc-pgdn.XXXXXX)
  trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
  stub=${SELFDOC_BIN:-$here/../build}/selfdoc-stub
  [[ -x $stub ]] || { echo "no $stub: build first" >&2; exit 1; }
  python3 "$here/viewer_bench.py" generate "$work"
  cat "$stub" "$work/document.bin" >"$work/viewer"
  chmod 755 "$work/viewer"
fi

wait_for() {
  local text=$1 i
  for ((i = 0; i < 200; i++)); do
    tm capture-pane -p -t b | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  echo "viewer_pgdn: timed out waiting for '$text'" >&2
  tm capture-pane -p -t b >&2
  exit 1
}

tm new-session -d -s b -x 80 -y 25 cat
tm set -g status off
tm set -s escape-time 10
tm resize-window -t b -x 80 -y 25 2>/dev/null || true
tm respawn-pane -k -t b "$work/viewer"
wait_for "BENCH INTRO"
tm send-keys -t b Enter
wait_for "Temas"
tm send-keys -t b Enter
wait_for " Line 1 of "
tm send-keys -t b NPage
wait_for " Line 20 of "
sleep 0.2
tm capture-pane -p -e -t b > "$work/before.txt"
tm pipe-pane -o -t b "cat > '$work/pgdn.bytes'"
sleep 0.1
tm send-keys -t b NPage
wait_for " Line 39 of "
sleep 0.3
tm pipe-pane -t b
tm capture-pane -p -e -t b > "$work/after.txt"

python3 - "$work" <<'PY'
import re, sys
work = sys.argv[1]
SGR = re.compile(r"\x1b\[([0-9;]*)m")

def cells(path):
    grid = []
    for line in open(path, encoding="utf-8", errors="replace").read().split("\n")[:25]:
        row, state, i = [], "", 0
        while i < len(line):
            m = SGR.match(line, i)
            if m:
                params = m.group(1)
                state = "" if params in ("", "0") or params.startswith("0;") else state + m.group(0)
                if params.startswith("0;"):
                    state = m.group(0)
                i = m.end()
                continue
            row.append((line[i], state))
            i += 1
        row += [(" ", state)] * (80 - len(row))
        grid.append(row[:80])
    while len(grid) < 25:
        grid.append([(" ", "")] * 80)
    return grid

def sgr_cost(state):
    """The shortest SGR that selects state: one sequence with the parameters joined."""
    params = [p for seq in SGR.findall(state) for p in seq.split(";") if p]
    return len("\x1b[" + ";".join(params) + "m") if params else len("\x1b[0m")

before, after = cells(f"{work}/before.txt"), cells(f"{work}/after.txt")
total, changed = 0, 0
state, column, row_at = None, None, None
for r in range(25):
    diff = [c for c in range(80) if before[r][c] != after[r][c]]
    changed += len(diff)
    if not diff:
        continue
    col, end = diff[0], diff[-1]
    # To the row's first change: a vertical move alone when the column is right, else a full one.
    if column == col:
        total += len(f"\x1b[{r + 1}d")
    else:
        total += len(f"\x1b[{r + 1};{col + 1}H")
    while col <= end:
        if before[r][col] == after[r][col]:
            gap_end = col
            while before[r][gap_end] == after[r][gap_end]:
                gap_end += 1
            rewrite = sum(len(after[r][k][0].encode()) for k in range(col, gap_end))
            same_state = all(after[r][k][1] == state for k in range(col, gap_end))
            skip = len(f"\x1b[{gap_end - col}C")
            total += rewrite if same_state and rewrite < skip else skip
            col = gap_end
            continue
        ch, st = after[r][col]
        if st != state:
            if state is not None:
                total += sgr_cost(st)
            state = st  # the first state is taken as free: the terminal may be in it already
        total += len(ch.encode())
        col += 1
    column = end + 1
total += len("\x1b[1;1H")  # the cursor to its place, at least one short move
sent = len(open(f"{work}/pgdn.bytes", "rb").read())
print(f"(d) one PgDn in a full-screen entry: {changed} cells changed, viewer sent {sent} bytes,"
      f" minimal diff {total} bytes, ratio {sent / total:.2f} (target <= 1.3)")
PY

# (e) Ten lines scrolled one by one, in the viewer and in less.
tm respawn-pane -k -t b "$work/viewer"
wait_for "BENCH INTRO"
tm send-keys -t b Enter
wait_for "Temas"
tm send-keys -t b Enter
wait_for " Line 1 of "
for _ in $(seq 25); do tm send-keys -t b Down; done
wait_for " Line 26 of "
sleep 0.2
tm pipe-pane -o -t b "cat > '$work/down.bytes'"
sleep 0.1
for _ in $(seq 10); do tm send-keys -t b Down; done
wait_for " Line 36 of "
sleep 0.3
tm pipe-pane -t b
tm respawn-pane -k -t b "env LESSCHARSET=latin1 TERM=xterm-256color less '$work/text.txt'"
sleep 0.5
tm send-keys -t b j
sleep 0.3
tm pipe-pane -o -t b "cat > '$work/less.bytes'"
sleep 0.1
for _ in $(seq 10); do tm send-keys -t b j; done
sleep 0.5
tm pipe-pane -t b
viewer=$(($(wc -c <"$work/down.bytes") / 10))
less=$(($(wc -c <"$work/less.bytes") / 10))
awk -v v="$viewer" -v l="$less" 'BEGIN {
  printf "(e) one line scrolled: viewer %d bytes, less %d bytes, ratio %.2f (target <= 1.0)\n",
    v, l, v / l }'

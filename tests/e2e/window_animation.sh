#!/usr/bin/env bash
# Windows on the real terminal: an animated, framed and shadowed window opens over a patterned
# background, closes leaving the background exactly as it was, and an option menu zooms open
# at the cursor and is chosen by its hot letter.
set -u
source "$(dirname "$0")/lib.bash"
pane_target=probe
probe="${SELFDOC_BIN:?}/tests/window_probe"
[[ -x $probe ]] || { echo "missing $probe"; exit 1; }

row() { pane | sed -n "$(($1 + 1))p"; }
rep() {
  local s="" i
  for ((i = 0; i < $2; i++)); do s+=$1; done
  printf '%s' "$s"
}

expect_rows() {  # FIRST-ROW EXPECTED...
  local r=$1 want got
  shift
  for want in "$@"; do
    got=$(row "$r")
    [[ $got == "$want" ]] || fail "row $r: got '$got', want '$want'"
    r=$((r + 1))
  done
}

B=░
new_session probe "$probe; echo PROBE-ENDED-\$?"
if ! wait_for pane_has "state=shown"; then
  pane
  echo "FAIL: the probe drew nothing"
  exit 1
fi

# The window: frame corner at column 19, row 5 (0-based), 40 x 12, the title centred on the
# top border, and the shadow one column to the left from one row down and one row underneath.
expect_rows 4 "$(rep $B 80)" \
  "$(rep $B 19)╔$(rep ═ 15) Probe $(rep ═ 16)╗$(rep $B 21)" \
  "$(rep $B 18) ║$(rep ' ' 38)║$(rep $B 21)" \
  "$(rep $B 18) ║ Hello from the window$(rep ' ' 16)║$(rep $B 21)" \
  "$(rep $B 18) ║$(rep ' ' 38)║$(rep $B 21)" \
  "$(rep $B 18) ║ Close  Menu$(rep ' ' 26)║$(rep $B 21)"
expect_rows 16 "$(rep $B 18) ╚$(rep ═ 38)╝$(rep $B 21)" \
  "$(rep $B 18)$(rep ' ' 40)$(rep $B 22)" \
  "$(rep $B 80)"
coloured=$(tm capture-pane -e -p -t probe | sed -n 8p)
[[ $coloured == *44m* || $coloured == *"48;5;19m"* ]] || fail "no blue window background in ${coloured@Q}"

# Closing puts the background back, shadow included.
tm send-keys -t probe c
wait_for pane_has "state=closed" || fail "the window did not close"
for r in $(seq 0 23); do
  [[ $(row "$r") == "$(rep $B 80)" ]] || { fail "row $r after closing: '$(row "$r")'"; break; }
done

# The option menu zooms open at the cursor (column 40, row 12), centred on that row.
tm send-keys -t probe m
wait_for pane_has "Find text" || fail "the option menu did not open"
expect_rows 10 "$(rep $B 39)┌$(rep ─ 14)┐$(rep $B 25)" \
  "$(rep $B 38) │ Find text    │$(rep $B 25)" \
  "$(rep $B 38) │ find Again   │$(rep $B 25)" \
  "$(rep $B 38) └$(rep ─ 14)┘$(rep $B 25)" \
  "$(rep $B 38)$(rep ' ' 16)$(rep $B 26)"
tm send-keys -t probe a
wait_for pane_has "state=chosen-A" || fail "the hot letter did not choose"
for r in $(seq 0 23); do
  [[ $(row "$r") == "$(rep $B 80)" ]] || { fail "row $r after the menu: '$(row "$r")'"; break; }
done

tm send-keys -t probe q
wait_for pane_has "PROBE-ENDED-0" || fail "the probe did not end cleanly"

if ((failures)); then
  pane
  exit 1
fi
echo "window_animation: all checks passed"

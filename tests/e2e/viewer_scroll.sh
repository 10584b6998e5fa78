#!/usr/bin/env bash
# Scrolling an entry window in a real terminal (tmux), where rows are moved with the terminal's
# scroll region: after every batch of keys the screen must be the one a full repaint gives
# (forced by a resize, which lays the screen out anew, and back), and the window's rows the text
# lines in order.
set -u
source "$(dirname "$0")/lib.bash"
need_binaries
build_long Scroll

run_wrapped v 0 ./long
touch "$work/go"
wait_for pane_has " Temas " || { fail "no menu"; pane; }
step Enter -- "─ Long ─"

# The window's text rows (2 to 21) show lines first.. in order; line 61 is empty.
rows_from() {
  local first=$1 row=2 n want
  while ((row <= 21)); do
    n=$(printf '%02d' $((first + row - 2)))
    want="│ text line $n of the long topic  │"
    ((10#$n > 60)) && want="│                                 │"
    [[ $(pane | sed -n "$((row + 1))p") == *"$want"* ]] || return 1
    row=$((row + 1))
  done
}

# The screen as drawn so far equals a full repaint of it.
shows() { [[ $(pane) == "$1" ]]; }
same_after_repaint() {
  local drawn
  drawn=$(pane)
  tm resize-window -t v -x 81 -y 25
  wait_for pane_has "$(printf '░%.0s' $(seq 81))" || fail "$1: not laid out for 81 columns"
  tm resize-window -t v -x 80 -y 25
  wait_for shows "$drawn" || {
    fail "$1: the screen differs from a full repaint"
    diff <(echo "$drawn") <(pane)
  }
}

batch() {
  local name=$1 count=$2 key=$3 counter=$4 first=$5
  tm send-keys -t v -N "$count" "$key"
  wait_for pane_has " Line $counter of " || { fail "$name: no 'Line $counter'"; pane; }
  wait_for rows_from "$first" || { fail "$name: rows not from line $first"; pane; }
  same_after_repaint "$name"
}

batch "Down 30" 30 Down 31 12
batch "Up 25" 25 Up 6 6
batch "Down 3" 3 Down 9 6
# PgDn takes the cursor to the bottom row first, then pages.
batch "PgDn" 1 NPage 25 6
batch "PgDn again" 1 NPage 44 25
batch "Down 40" 40 Down 61 42
batch "Up 20" 20 Up 41 41

step Escape -- " Temas "
tm send-keys -t v Escape
wait_for test -e "$work/status" || fail "the viewer did not end"
finish "viewer scroll"

#!/usr/bin/env bash
# A reader who knows less and info, in a real terminal (tmux): the menu under the name the
# document gives it, the pager keys in the menu and in a window, the key help, a search from
# the window with n and N, a link followed with Enter and with a click and left with Backspace
# and Alt+Left, a click and the wheel in the menu (in a larger terminal too), and Q ending the
# viewer from a window.
set -u
source "$(dirname "$0")/lib.bash"
need_binaries

{
  printf '%s\n' "@document Reader {menu=Contents}" "@topic Long"
  echo "see [Other] first"
  for i in $(seq -w 2 60); do echo "text line $i of the long topic"; done
  printf '%s\n' "@topic Other" "the other text" "@topic Third" "the third text"
} >"$work/reader.sdoc"
"$bin/selfdoc" build "$work/reader.sdoc" -o "$work/reader" || { echo "build failed"; exit 1; }


run_wrapped v 0 ./reader
wait_for pane_has " Contents " || { fail "no menu under the document's name"; pane; }

# The menu: j and k move the bar, q closes what Enter opened.
step j Enter -- "─ Other ─"
step q -- " Contents "
step k Enter -- "─ Long ─"

# A window: the pager keys, then the key help, which any key closes.
step Space -- " Line 20 of 61 "
step b -- " Line 1 of 61 "
step G -- " Line 61 of 61 "
step g -- " Line 1 of 61 "
step j -- " Line 2 of 61 "
step F1 -- " Keys: Entry window "
pane_has "Shift+F8, N" || fail "the help does not list N"
step_gone x -- " Keys: Entry window "
pane_has " Line 2 of 61 " || fail "the key that closed the help did something"

# A search from the cursor on; n the next place, N the one before.
step / -- " Search for "
tm send-keys -t v -l "LONG topic"
step Enter -- " Line 2 of 61 "
step n -- " Line 3 of 61 "
step n -- " Line 4 of 61 "
step N -- " Line 3 of 61 "

# The link on the first line: Enter follows it, Backspace and Alt+Left come back.
step C-PPage Tab -- "Enter follows"
step Enter -- "the other text"
step BSpace -- " Line 1 of 61 "
pane_has "the other text" && fail "Backspace did not close the topic the link opened"
step Enter -- "the other text"
step_gone M-Left -- "the other text"
pane_has "─ Long ─" || fail "Alt+Left did not come back to Long"

# A click on the link follows it.
row=$(pane | grep -n "\[Other\]" | head -1 | cut -d: -f1)
line=$(pane | sed -n "${row}p")
prefix=${line%%"[Other]"*}
column=$(LC_ALL=C.UTF-8 bash -c 'printf "%s" "${#1}"' _ "$prefix")
mouse $'\e[<0;'"$((column + 3));${row}M"
wait_for pane_has "the other text" || { fail "a click on the link did not follow it"; pane; }
step q -- " Line 1 of 61 "

# The menu again: a click opens the topic on its row (Third, the third row: row 8), the wheel
# moves the bar three topics down (to the last, Third).
step Escape -- " Contents "
mouse $'\e[<0;11;8M'
wait_for pane_has "─ Third ─" || { fail "a click on the menu did not open Third"; pane; }
step Escape -- " Contents "
mouse $'\e[<65;11;8M'
step Enter -- "─ Third ─"

# In a terminal wider than the widest screen the screen stands centred, and a click counts from
# its corner: the row of Other, the second, is at column 11 + 22 and row 7 of a 300 x 31
# terminal, where the screen is laid out 255 x 31.
step Escape -- " Contents "
tm resize-window -t v -x 300 -y 31
centred() { [[ $(pane | sed -n 2p) == "$(printf '%22s' '')░"* ]]; }
wait_for centred || { fail "the screen is not centred"; pane; }
mouse $'\e[<0;33;7M'
wait_for pane_has "the other text" || { fail "a click in the larger terminal missed"; pane; }
step Escape -- " Contents "
step Enter -- "─ Other ─"

# Q in a window ends the viewer, every window closed.
tm send-keys -t v Q
check_restored "viewer after Q"
finish "viewer reader"

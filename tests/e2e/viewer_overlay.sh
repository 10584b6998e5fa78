#!/usr/bin/env bash
# The demo document run with the S switch over a terminal that already shows text: no shaded
# background and no title row, the text around the windows stays, the windows keep their plain
# grey-on-black colours, and after Esc the status line stays while the terminal is given back.
set -u
source "$(dirname "$0")/lib.bash"
pane_target=over
bin="${SELFDOC_BIN:?}"
src="${SELFDOC_SOURCE_DIR:?}"
[[ -x $bin/selfdoc && -x $bin/selfdoc-stub ]] || { echo "missing selfdoc or selfdoc-stub"; exit 1; }

"$bin/selfdoc" build "$src/examples/guide.sdoc" -o "$work/guide" || { echo "build failed"; exit 1; }

run_wrapped over 20 ./guide -s
wait_for pane_has "Welcome to selfdoc" || fail "the intro window did not open"

pane_has "░" && fail "overlay mode painted the shaded background"
pane_has "selfdoc · the User Guide" && fail "overlay mode painted the title row"
pane_has "filler-1" || fail "the text above the intro window is gone"
colours() { tm capture-pane -e -p -t over; }
# The backgrounds of PC colours 1-6, as 16 ANSI colours or 256-colour palette entries.
coloured=$'\e\\[[0-9;]*(4[1-6]|48;5;(19|34|37|124|127|130))[;m]'
colours | grep -qE "$coloured" && fail "a window is drawn in the colour display's colours"

tm send-keys -t over Escape
wait_for pane_has "Topics" || fail "the topics menu did not open"
pane_has " selfdoc 0.1.0 · a selfdoc document" || fail "no status line on the bottom rows"
colours | grep -qE "$coloured" && fail "the topics menu is drawn in colour"

tm send-keys -t over Escape
# The last frame stays and the shell goes on below it, so the first rows scroll away.
wait_for test -e "$work/status" || fail "the viewer did not end on Esc"
grep -qx "status=0" "$work/status" 2>/dev/null || fail "exit: $(cat "$work/status" 2>/dev/null)"
cmp -s "$work/stty.before" "$work/stty.after" || fail "stty settings differ after the viewer"
wait_for pane_has AFTER-MARKER || fail "no shell output after the viewer"
[[ $(pane | grep -c "selfdoc 0.1.0") == 1 ]] || fail "the status line is not shown once"
pane_has "Topics" && fail "the topics menu is left on the terminal"
pane_has " selfdoc 0.1.0 · a selfdoc document" || fail "the status line did not stay"
pane_has "filler-2" || fail "the text above the windows is gone after the end"

finish viewer_overlay

#!/usr/bin/env bash
# The demo document built by selfdoc and run in tmux: the title row centred on the top row in
# its colours, the shaded background, the intro window, the two-line status line on the bottom
# rows once the intro is closed, and Esc in the topics menu giving the terminal back as it was.
set -u
source "$(dirname "$0")/lib.bash"
pane_target=demo
bin="${SELFDOC_BIN:?}"
src="${SELFDOC_SOURCE_DIR:?}"
[[ -x $bin/selfdoc && -x $bin/selfdoc-stub ]] || { echo "missing selfdoc or selfdoc-stub"; exit 1; }

row() { pane | sed -n "$(($1 + 1))p"; }

"$bin/selfdoc" build "$src/examples/guide.sdoc" -o "$work/guide" || { echo "build failed"; exit 1; }
[[ $(stat -c %a "$work/guide") == 755 ]] || fail "the built file is not mode 0755"

run_wrapped demo 0 ./guide
wait_for pane_has "Welcome to selfdoc" || fail "the intro window did not open"

title="selfdoc · the User Guide"
expected_title="$(printf '%*s' $(((80 - ${#title}) / 2 - 1)) '')$title"
[[ $(row 0 | sed 's/ *$//') == "$expected_title" ]] || fail "title row: '$(row 0)'"
tm capture-pane -e -p -t demo | head -1 | grep -qE $'\e\\[[0-9;]*(44|48;5;19)[;m]' ||
  fail "the title row is not on blue"
shade=$(printf '░%.0s' $(seq 80))
[[ $(row 1) == "$shade" && $(row 24) == "$shade" ]] || fail "no shaded background: '$(row 1)'"

tm send-keys -t demo Escape
wait_for pane_has "Topics" || fail "the topics menu did not open"
[[ $(row 23) == " Enter open  Esc back"* ]] || fail "status line row 23: '$(row 23)'"
[[ $(row 24) == " selfdoc 0.1.0 · a selfdoc document"* ]] || fail "status line row 24: '$(row 24)'"
pane_has "Welcome to selfdoc" && fail "the intro window is still open"

tm send-keys -t demo Escape
wait_for test -e "$work/status" || fail "the viewer did not end on Esc"
[[ $(cat "$work/status" 2>/dev/null) == status=0 ]] || fail "exit: $(cat "$work/status" 2>/dev/null)"
cmp -s "$work/stty.before" "$work/stty.after" || fail "terminal settings not restored"
wait_for pane_has "AFTER-MARKER" || fail "no output after the viewer"
pane_has "MAIN-SCREEN-MARKER" || fail "the main screen did not come back"
pane_has "░" && fail "the viewer's screen is left on the terminal"

((failures == 0)) && echo "demo_start: all checks passed"
((failures == 0))

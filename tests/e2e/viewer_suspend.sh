#!/usr/bin/env bash
# The demo viewer stopped from the shell's side (SIGTSTP sent to it) in a real terminal (tmux):
# while it is stopped the shell has its screen, stty settings and modes back; `fg` has the
# viewer draw its whole screen again, cell for cell and colour for colour as before, with its
# modes (the mouse's too) set again, and go on.
set -u
source "$(dirname "$0")/lib.bash"
need_binaries
build_guide

# The pane's program: a shell with job control, so that the stopped viewer hands it the
# terminal; it notes the stty settings then, waits for a line and continues the viewer.
cat >"$work/stop-wrapper.sh" <<'EOF'
set -m
echo MAIN-SCREEN-MARKER
stty -g >stty.before
bash -c 'echo $$ >pid; exec ./guide'
stty -g >stty.stopped
echo STOPPED-MARKER
read -r
fg >/dev/null
echo "status=$?" >status.tmp
stty -g >stty.after
mv status.tmp status
printf 'AFTER-MARKER'
exec sleep infinity
EOF
new_session v "cd $work && env -u COLORTERM -u NO_COLOR bash stop-wrapper.sh"

wait_for pane_has "Welcome to selfdoc" || { fail "no intro"; pane; }
step Escape -- " Topics "
step Enter -- "─ What selfdoc is ─"
step Down -- " Line 2 of "
# The screen with its colours, and the cursor.
screen() {
  tm capture-pane -e -p -t v
  tm display -p -t v 'cursor #{cursor_x},#{cursor_y} #{cursor_flag}'
}
before=$(screen)

kill -TSTP "$(cat "$work/pid")"
if wait_for pane_has STOPPED-MARKER; then
  [[ $(pane_modes) == "$shell_modes" ]] || fail "stopped: the pane's modes are $(pane_modes)"
  cmp -s "$work/stty.before" "$work/stty.stopped" || fail "stopped: stty settings differ"
  pane_has MAIN-SCREEN-MARKER || fail "stopped: the main screen is not back"
  pane_has ░ && fail "stopped: the viewer's screen is still showing"
else
  fail "SIGTSTP did not stop the viewer with the terminal given back"
  pane
fi

tm send-keys -t v Enter
same_screen() { [[ $(screen) == "$before" ]]; }
wait_for same_screen || { fail "after fg: the screen is not drawn again as it was"; pane; }
mouse_on() { [[ $(tm display -p -t v '#{mouse_any_flag}') == 1 ]]; }
wait_for mouse_on || fail "after fg: the wheel's mouse mode is not on again"
step Down -- " Line 3 of "
step_gone Escape -- "─ What selfdoc is ─"
tm send-keys -t v Escape
check_restored "viewer after a stop"

finish "viewer suspend"

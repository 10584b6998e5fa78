#!/usr/bin/env bash
# Every way the demo viewer can end, as a person meets it in a real terminal (tmux): Esc (also
# with its standard input a pipe that ends, as the keys come from the terminal), a signal sent from outside (TERM, HUP, INT, QUIT) and a fatal one (SEGV, ABRT).
# Each gives the terminal back as it was: stty settings, the main screen with the shell's text,
# the cursor shown, no keypad, cursor-key or mouse modes left on; the exit status says how.
set -u
source "$(dirname "$0")/lib.bash"
need_binaries
build_guide
mkfifo "$work/keys"

# reach STATE: the viewer in the intro, the topics menu, an entry, or the notice of a terminal too
# small for it (which hides the cursor, so that its return is seen).
reach() {
  wait_for pane_has "Welcome to selfdoc" || { fail "$way: no intro"; return 1; }
  [[ $1 == intro ]] && return
  step Escape -- " Topics "
  [[ $1 == menu ]] && return
  step Enter -- "─ What selfdoc is ─"
  [[ $1 == entry ]] && return
  tm resize-window -t "$pane_target" -x 60 -y 20
  wait_for pane_has "Please make the terminal at least 80x25" || fail "$way: no size notice"
  [[ $(tm display -p -t "$pane_target" '#{cursor_flag}') == 0 ]] ||
    fail "$way: the cursor shows over the size notice"
}

# The way out, the state it is taken from, the exit status. Signals are sent to the viewer
# alone. A standard input that is a pipe is closed first: the viewer reads its keys from the
# terminal, so it goes on until Esc.
while read -r way state status; do
  rm -f "$work/status" "$work"/stty.*
  pane_target=$way
  input=
  if [[ $way == pipe ]]; then
    exec 3<>"$work/keys"
    input=" <keys"
  fi
  # No core files from the fatal signals.
  run_wrapped "$way" 3 "bash -c 'ulimit -c 0; echo \$\$ >pid; exec ./guide$input'"
  wait_for test -s "$work/pid" || { fail "$way: the viewer did not start"; continue; }
  reach "$state" || { pane; continue; }
  case $way in
    Escape) tm send-keys -t "$way" Escape ;;
    pipe)
      exec 3>&-
      step Escape -- " Topics "
      tm send-keys -t "$way" Escape
      ;;
    *) kill -"$way" "$(cat "$work/pid")" ;;
  esac
  check_restored "viewer ended by $way in the $state" "$status"
  pane_has filler-3 || fail "$way: the shell's text before the viewer is not back"
  pane_has ░ && fail "$way: the viewer's screen is still showing"
  rm -f "$work/pid"
done <<'EOF'
Escape menu 0
pipe intro 0
TERM entry 143
HUP menu 129
INT entry 130
QUIT notice 131
SEGV entry 139
ABRT notice 134
EOF

finish "viewer exits"

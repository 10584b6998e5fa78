# Shared by the end-to-end tests: a work directory, a tmux server of the test's own (removed with
# the work directory when the test ends), failure counting, and waiting for the screen.
# The pane read by pane and pane_has is $pane_target (default v).
command -v tmux >/dev/null || exit 77
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
socket="sd$$"
tm() { tmux -u -L "$socket" -f /dev/null "$@"; }
cleanup() { tm kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Waits (up to 10 s) until the command succeeds.
wait_for() {
  for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done
  return 1
}
pane() { tm capture-pane -p -t "${pane_target:-v}"; }
pane_has() { pane | grep -qF -- "$1"; }
# step KEYS... -- TEXT: sends the keys to the pane, then waits for TEXT on the screen.
step() {
  local keys=()
  while [[ $1 != -- ]]; do keys+=("$1"); shift; done
  shift
  tm send-keys -t "${pane_target:-v}" "${keys[@]}"
  wait_for pane_has "$1" || { fail "after '${keys[*]}': no '$1' on the screen"; pane; }
}

# run_wrapped SESSION FILLER COMMAND...: a new 80x25 tmux session running COMMAND (in $work, with
# the terminal's default colours) through wrapper.bash, after FILLER lines of text.
run_wrapped() {
  local session=$1
  shift
  tm new-session -d -s "$session" -x 80 -y 25 \
    "env -u COLORTERM -u NO_COLOR bash $e2e_dir/wrapper.bash $work $*" \; \
    set -s escape-time 10 \; set -g status off
}

# After the program in the wrapper ended: it exited with 0, stty is as before, the shell's main
# screen is back and the wrapper printed its marker after it.
check_restored() {
  wait_for test -e "$work/status" || fail "the $1 did not end"
  grep -qx "status=0" "$work/status" || fail "exit: $(cat "$work/status")"
  cmp -s "$work/stty.before" "$work/stty.after" || fail "stty settings differ after the $1"
  wait_for pane_has AFTER-MARKER || fail "no shell output after the $1"
  pane_has MAIN-SCREEN-MARKER || fail "the main screen is not back"
}

# Ends the test: its exit status says whether any check failed.
finish() {
  if ((failures)); then
    echo "$failures failure(s)"
    exit 1
  fi
  echo "$1: all checks passed"
  exit 0
}

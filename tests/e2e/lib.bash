# Shared by the end-to-end tests: a work directory, a tmux server of the test's own (removed with
# the work directory when the test ends), failure counting, and waiting for the screen.
# The pane read by pane and pane_has is $pane_target (default v).
command -v tmux >/dev/null || exit 77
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

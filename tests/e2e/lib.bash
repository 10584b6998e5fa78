# Shared by the end-to-end tests in a terminal: what base.bash gives, a tmux server of the test's
# own (removed with the work directory when the test ends), waiting for the screen, and the
# documents they view. The pane read by pane and pane_has is $pane_target (default v).
command -v tmux >/dev/null || exit 77
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$e2e_dir/base.bash"
socket="sd$$"
tm() { tmux -u -L "$socket" -f /dev/null "$@"; }
cleanup() { tm kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# new_session NAME COMMAND [COLSxROWS]: an 80x25 pane (or one of COLSxROWS) running COMMAND.
# The options come before the session, so that the command starts on a terminal of its final
# size; a pane whose command has ended stays as the command left it (no notice added), for the
# checks that follow.
new_session() {
  local size=${3:-80x25}
  tm start-server \; set -s escape-time 10 \; set -g status off \; \
    set -g remain-on-exit on \; set -g remain-on-exit-format '' \; \
    new-session -d -s "$1" -x "${size%x*}" -y "${size#*x}" "$2"
}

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
# step_gone KEYS... -- TEXT: sends the keys, then waits until TEXT has left the screen (for a
# window closing over one that already shows what comes next).
step_gone() {
  local keys=()
  while [[ $1 != -- ]]; do keys+=("$1"); shift; done
  shift
  tm send-keys -t "${pane_target:-v}" "${keys[@]}"
  wait_for pane_lacks "$1" || { fail "after '${keys[*]}': '$1' is still on the screen"; pane; }
}
pane_lacks() { ! pane_has "$1"; }
# mouse REPORT...: the reports' bytes reach the pane's program as the terminal would send them.
mouse() {
  local report hex
  for report in "$@"; do
    read -ra hex < <(printf '%s' "$report" | od -An -v -tx1 | tr '\n' ' ')
    tm send-keys -t "${pane_target:-v}" -H "${hex[@]}"
  done
}

# run_wrapped SESSION FILLER COMMAND...: a new session running COMMAND (in $work, with the
# terminal's default colours) through wrapper.bash, after FILLER lines of text.
run_wrapped() {
  local session=$1
  shift
  new_session "$session" "env -u COLORTERM -u NO_COLOR bash $e2e_dir/wrapper.bash $work $*"
}

# The pane's modes as tmux keeps them; a shell's pane shows shell_modes.
pane_modes() {
  tm display -p -t "${pane_target:-v}" 'cursor=#{cursor_flag} keypad=#{keypad_flag}'\
' cursor-keys=#{keypad_cursor_flag} mouse=#{mouse_any_flag} alternate=#{alternate_on}'
}
shell_modes="cursor=1 keypad=0 cursor-keys=0 mouse=0 alternate=0"

# check_restored WHAT [STATUS]: after the program in the wrapper ended: it exited with STATUS
# (default 0), stty is as before, the shell's main screen is back with its modes (pane_modes)
# and the wrapper printed its marker after it.
check_restored() {
  wait_for test -e "$work/status" || fail "the $1 did not end"
  grep -qx "status=${2:-0}" "$work/status" || fail "$1: exit $(cat "$work/status"), want ${2:-0}"
  cmp -s "$work/stty.before" "$work/stty.after" || fail "stty settings differ after the $1"
  wait_for pane_has AFTER-MARKER || fail "no shell output after the $1"
  [[ $(pane_modes) == "$shell_modes" ]] || fail "$1: the pane's modes are $(pane_modes)"
  pane_has MAIN-SCREEN-MARKER || fail "the main screen is not back"
}

# need_binaries: the test ends at once when the tool or the stub has not been built.
need_binaries() {
  [[ -x $bin/selfdoc && -x $bin/selfdoc-stub ]] || { echo "missing $bin/selfdoc(-stub)"; exit 1; }
}
# build_guide: the guide example as $work/guide; the test ends at once when it does not build.
build_guide() {
  "$bin/selfdoc" build "${SELFDOC_SOURCE_DIR:?}/examples/guide.sdoc" -o "$work/guide" ||
    { echo "build failed"; exit 1; }
}
# build_long TITLE: $work/long, a document of one topic of 60 numbered lines, for scrolling.
build_long() {
  {
    printf '%s\n' "@document $1" "@topic Long"
    for i in $(seq -w 1 60); do echo "text line $i of the long topic"; done
  } >"$work/long.sdoc"
  "$bin/selfdoc" build "$work/long.sdoc" -o "$work/long" || { echo "build failed"; exit 1; }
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

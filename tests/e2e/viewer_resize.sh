#!/usr/bin/env bash
# The demo viewer's terminal resized at awkward moments (tmux): while a window explodes open,
# while an option menu zooms open, in the search field, while a print job is under way, and
# made smaller than 80x25 with a key pressed meanwhile. Afterwards, larger, the grid is drawn
# centred as a session never resized shows the same state; back at 80x25 it is that screen,
# colours and cursor included.
set -u
source "$(dirname "$0")/lib.bash"
need_binaries
build_guide

# start NAME: the demo in a new 80x25 session. Its print command takes the job, then waits
# until the test releases it (or a while has passed), so the viewer is held in the job.
start() {
  mkfifo "$work/$1.release"
  new_session "$1" "env -u COLORTERM -u NO_COLOR \
    SELFDOC_LPT1='|cat >$work/$1.job; timeout 20 cat $work/$1.release' $work/guide"
}
# Opening the FIFO for writing waits for the command to open it for reading (it may still be
# taking the job); closing it then ends the command.
release() {
  timeout 10 bash -c ': >"$1"' _ "$work/$1.release" || fail "$1: the print command did not wait"
}

# reach NAME STATE: the menu, an entry, the search field with a word typed, the print dialog.
reach() {
  local pane_target=$1
  wait_for pane_has "Welcome to selfdoc" || { fail "$1: no intro"; return 1; }
  step Escape -- " Topics "
  [[ $2 == menu ]] && return
  step Enter -- "─ What selfdoc is ─"
  case $2 in
    search) step F7 -- " Search for " && step -l café -- "[café " ;;
    dialog) step F10 -- "rint entry" && step p -- "Print Settings" ;;
  esac
}

# The screen of a session in grid rows and columns from (ROW, COLUMN), and the cursor there.
grid() {
  local line n=0 x y shown
  local LC_ALL=C.UTF-8
  while IFS= read -r line; do
    ((n++ >= $2 && n <= $2 + kGridRows)) && printf '%s\n' "${line:$3:80}"
  done < <(tm capture-pane -p -t "$1")
  read -r x y shown < <(tm display -p -t "$1" '#{cursor_x} #{cursor_y} #{cursor_flag}')
  echo "cursor $((x - $3)),$((y - $2)) $shown"
}
kGridRows=25
# The whole screen with its colours, and the cursor.
screen() {
  tm capture-pane -e -p -t "$1"
  tm display -p -t "$1" 'cursor #{cursor_x},#{cursor_y} #{cursor_flag}'
}
same_grid() { [[ $(grid "$1" "$2" "$3") == "$(grid "ref-$1" 0 0)" ]]; }
same_screen() { [[ $(screen "$1") == "$(screen "ref-$1")" ]]; }
# Outside the grid, nothing: the rows above and below it, and the columns beside it.
margins_blank() {
  local line n=0
  local LC_ALL=C.UTF-8
  while IFS= read -r line; do
    ((n++ >= $2 && n <= $2 + kGridRows)) && line="${line:0:$3}${line:$3 + 80}"
    [[ $line == *[^\ ]* ]] && return 1
  done < <(tm capture-pane -p -t "$1")
  return 0
}

# Each row: its name, the state both sessions reach, the keys sent with the resize (to the
# untouched session too; "," between keys, "-" for none), the size during it, and the text the
# untouched session shows once it has settled ("!" before it: has left; "_" for a space). The
# print row releases both jobs once both have started.
while read -r name state keys size settled; do
  keys=${keys//,/ }
  [[ $keys == - ]] && keys=
  start "$name"
  start "ref-$name"
  reach "$name" "$state" && reach "ref-$name" "$state" || continue
  columns=${size%x*}
  rows=${size#*x}
  tm send-keys -t "ref-$name" $keys
  if [[ $state == dialog ]]; then
    tm send-keys -t "$name" $keys
    wait_for test -s "$work/$name.job" -a -s "$work/ref-$name.job" || fail "$name: no print job"
    tm resize-window -t "$name" -x "$columns" -y "$rows"
    release "$name"
    release "ref-$name"
  else
    # One tmux command: the resize reaches the viewer while it works on the keys.
    tm send-keys -t "$name" $keys \; resize-window -t "$name" -x "$columns" -y "$rows"
  fi
  settled=${settled//_/ }
  if [[ $settled == !* ]]; then has=pane_lacks; settled=${settled#!}; else has=pane_has; fi
  pane_target="ref-$name" wait_for $has "$settled" ||
    { fail "$name: the untouched session shows no '$settled'"; pane_target="ref-$name" pane; }
  if ((columns >= 80 && rows >= 25)); then
    top=$(((rows - 25) / 2))
    left=$(((columns - 80) / 2))
    wait_for same_grid "$name" "$top" "$left" || {
      fail "$name: the grid at $size differs"
      diff <(grid "$name" "$top" "$left") <(grid "ref-$name" 0 0)
    }
    margins_blank "$name" "$top" "$left" ||
      { fail "$name: text outside the grid"; pane_target=$name pane; }
  else
    pane_target=$name wait_for pane_has "Please make the terminal at least 80x25" ||
      fail "$name: no size notice at $size"
  fi
  tm resize-window -t "$name" -x 80 -y 25
  wait_for same_screen "$name" ||
    { fail "$name: the screen back at 80x25 differs"; diff <(screen "$name") <(screen "ref-$name"); }
done <<'EOF'
explode menu Enter 90x27 ─_What_selfdoc_is_─
zoom entry F10 100x30 Print_entry
search search - 90x27 [café_
printing dialog Enter,Enter 90x27 !Print_Settings
small entry Down 60x20 _Line_2_of_
EOF

finish "viewer resize"

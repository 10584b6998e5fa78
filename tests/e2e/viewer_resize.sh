#!/usr/bin/env bash
# The viewer's terminal resized in each place a reader can be (tmux): the screen is laid out
# anew for the new size with the reader's place kept, and must be, colours and cursor included,
# the screen of a session started at the new size that went the same way. An option menu,
# prompt or dialog open at the resize is closed as Esc closes it (its session goes the way
# without it); a question that was not answered is asked again; a resize during an animation
# or a print job is taken afterwards, and the job is printed once.
set -u
source "$(dirname "$0")/lib.bash"
need_binaries

{
  printf '%s\n' "@document Resize" "@intro" "Welcome to the resize test" "@status" " Esc leaves" \
    "@edithelp Edit help" "The edit keys" "@topic Long {print save edit}" \
    "[Other] is the other topic"
  for i in $(seq -w 2 60); do
    ((10#$i == 40)) && echo "text line $i holds the needle" || echo "text line $i of the long topic"
  done
  printf '%s\n' "@menu More" "@topic Inner A" "inner a text" "@topic Inner B" "inner b text" \
    "@end" "@topic Other {zoom framecolour=0x1F}" "the other text"
} >"$work/resize.sdoc"
"$bin/selfdoc" build "$work/resize.sdoc" -o "$work/resize" 2>/dev/null || { echo "build failed"; exit 1; }

# start NAME SIZE ENV: the document in a new session of SIZE. Its print command takes the job,
# then waits until the test releases it (or a while has passed).
start() {
  mkfifo "$work/$1.release"
  new_session "$1" "env -u COLORTERM -u NO_COLOR $3 \
    SELFDOC_LPT1='|cat >>$work/$1.job; timeout 20 cat $work/$1.release' $work/resize" "$2"
  pane_target=$1 wait_for pane_has "Welcome to the resize test" || fail "$1: no intro"
  # Keys sent right behind an Esc would make one key with it.
  tm send-keys -t "$1" Escape
  pane_target=$1 wait_for pane_has " Temas " || fail "$1: no menu"
}
# Opening the FIFO for writing waits for the command to open it for reading; closing it then
# ends the command.
release() {
  timeout 10 bash -c ': >"$1"' _ "$work/$1.release" || fail "$1: the print command did not wait"
}
send() {  # send NAME KEYS: the keys, "," between them ("-": none)
  local keys=${2//,/ }
  [[ $keys == - ]] || tm send-keys -t "$1" $keys
}
# The whole screen with its colours, and the cursor.
screen() {
  tm capture-pane -e -p -t "$1"
  tm display -p -t "$1" 'cursor #{cursor_x},#{cursor_y} #{cursor_flag}'
}
same_screen() { [[ $(screen "$1") == "$(screen "ref-$1")" ]]; }

# Each row: its name, the environment of both sessions ("-": none), the size the resized session
# starts at, the size it is made (A>B: first A, then B), the text to wait for before the resize
# ("-": the resize goes with the keys, in one tmux command; "job": the print job has started),
# the keys, and the keys of the session started at the last size ("=": the same). A name is a
# tmux target: none may be a word tmux takes for a pane (top, bottom, left, right).
while read -r name env from size marker keys refkeys; do
  [[ $env == - ]] && env=
  final=${size#*>}
  start "$name" "$from" "$env"
  start "ref-$name" "$final" "$env"
  [[ $refkeys == = ]] && refkeys=$keys
  send "ref-$name" "$refkeys"
  first=${size%>*}
  if [[ $marker == - ]]; then
    read -ra sent <<<"${keys//,/ }"
    tm send-keys -t "$name" "${sent[@]}" \; resize-window -t "$name" -x "${first%x*}" -y "${first#*x}"
  else
    send "$name" "$keys"
    if [[ $marker == job ]]; then
      wait_for test -s "$work/$name.job" -a -s "$work/ref-$name.job" || fail "$name: no print job"
    else
      marker=${marker//_/ }
      pane_target=$name wait_for pane_has "$marker" || { fail "$name: no '$marker'"; pane_target=$name pane; }
    fi
    tm resize-window -t "$name" -x "${first%x*}" -y "${first#*x}"
  fi
  if [[ $first != "$final" ]]; then
    pane_target=$name wait_for pane_has "Please make the terminal at least 80x25 (it is $first now)" ||
      { fail "$name: no size notice at $first"; pane_target=$name pane; }
    tm resize-window -t "$name" -x "${final%x*}" -y "${final#*x}"
  fi
  if [[ $marker == job ]]; then
    release "$name"
    release "ref-$name"
  fi
  wait_for same_screen "$name" ||
    { fail "$name: the screen at $final differs"; diff <(screen "$name") <(screen "ref-$name"); }
  if [[ $marker == job ]]; then
    cmp -s "$work/$name.job" "$work/ref-$name.job" || fail "$name: the job was not printed once"
  fi
  tm kill-session -t "$name"
  tm kill-session -t "ref-$name"
done <<'EOF'
menus - 80x25 100x30 Inner_B Down,Enter,Down =
entry - 80x25 100x30 Line_3_of_61 Enter,Down,Down,Right =
scrolled - 120x40 90x27 Line_61_of_61 Enter,G =
search-hit - 80x25 120x40 Line_40_of_61 F7,needle,Enter =
edit - 80x25 100x30 EDIT Enter,F10,e,q,Down,abc,Enter,def =
question - 80x25 100x30 Discard Enter,F10,e,q,abc,Escape =
option-menu - 80x25 100x30 Print_entry Enter,F10 Enter
prompt - 80x25 100x30 abc Enter,F7,abc Enter
print-dialog - 80x25 100x30 Print_Settings Enter,F10,p Enter
link - 80x25 100x30 the_other_text Enter,Enter =
animation - 80x25 100x30 - Enter,Enter =
printing - 80x25 100x30 job Enter,F10,p,Enter,Enter =
small - 80x25 60x20>100x30 Line_2_of_61 Enter,Down =
fixed SELFDOC_SCREEN=80x25 80x25 100x30 Line_2_of_61 Enter,Down =
EOF

finish "viewer resize"

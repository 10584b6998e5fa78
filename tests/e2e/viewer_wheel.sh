#!/usr/bin/env bash
# The mouse wheel in a real terminal (tmux): the viewer asks for SGR mouse reports, a notch moves
# the entry window's text three rows, every other report (clicks on no link, releases, the
# sideways wheel, the old X10 form's click) moves nothing, and the mouse mode is off again once
# the viewer has ended.
set -u
source "$(dirname "$0")/lib.bash"
need_binaries
build_long Wheel

run_wrapped v 0 ./long
wait_for pane_has " Temas " || { fail "no menu"; pane; }
mouse_flags() { [[ $(tm display -p -t v '#{mouse_any_flag} #{mouse_sgr_flag}') == "1 1" ]]; }
wait_for mouse_flags || fail "the viewer did not ask for SGR mouse reports"
step Enter -- "─ Long ─"

# wheel NAME TOP COUNTER REPORT...: after the reports the window's first row shows text line
# TOP and the counter line COUNTER.
wheel() {
  local name=$1 top=$2 counter=$3
  shift 3
  mouse "$@"
  wait_for pane_has " Line $counter of " || { fail "$name: no 'Line $counter of'"; pane; }
  wait_for top_is "$top" || { fail "$name: the first row is not line $top"; pane; }
}
top_is() { [[ $(pane | sed -n 3p) == *"text line $1 of"* ]]; }

down=$'\e[<65;40;10M'
up=$'\e[<64;40;10M'
# A notch is three rows of Ctrl+Z or Ctrl+W: from the top row the cursor goes with the text,
# below it the text moves under the cursor.
wheel "a notch down" 04 4 "$down"
wheel "two notches down" 10 10 "$down" "$down"
wheel "a notch up" 07 10 "$up"
# Each batch ends with a notch, so the rows show the other reports moved nothing.
wheel "clicks" 10 10 $'\e[<0;40;10M' $'\e[<0;40;10m' $'\e[<2;5;5M' $'\e[<2;5;5m' "$down"
wheel "sideways and a drag" 13 13 $'\e[<66;40;10M' $'\e[<67;40;10M' $'\e[<32;41;10M' "$down"
wheel "an X10 click" 10 13 $'\e[M #*' $'\e[M##*' "$up"
wheel "Ctrl held" 13 13 $'\e[<81;40;10M'
wheel "eight notches, the text scrolls" 37 37 "$down" "$down" "$down" "$down" "$down" "$down" "$down" "$down"

step Escape -- " Temas "
tm send-keys -t v Escape
check_restored "viewer after the wheel"
finish "viewer wheel"

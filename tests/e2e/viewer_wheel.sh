#!/usr/bin/env bash
# The mouse wheel in a real terminal (tmux): the viewer asks for SGR mouse reports, a notch moves
# the entry window three lines, every other report (clicks, releases, the sideways wheel, the old
# X10 form) moves nothing, and the mouse mode is off again once the viewer has ended.
set -u
source "$(dirname "$0")/lib.bash"
need_binaries
build_long Wheel

run_wrapped v 0 ./long
wait_for pane_has " Temas " || { fail "no menu"; pane; }
mouse_flags() { [[ $(tm display -p -t v '#{mouse_any_flag} #{mouse_sgr_flag}') == "1 1" ]]; }
wait_for mouse_flags || fail "the viewer did not ask for SGR mouse reports"
step Enter -- "─ Long ─"

# mouse REPORT...: the reports' bytes reach the viewer as the terminal would send them.
mouse() {
  local report hex
  for report in "$@"; do
    read -ra hex < <(printf '%s' "$report" | od -An -v -tx1 | tr '\n' ' ')
    tm send-keys -t v -H "${hex[@]}"
  done
}
# wheel NAME COUNTER REPORT...: after the reports the window shows line COUNTER.
wheel() {
  local name=$1 counter=$2
  shift 2
  mouse "$@"
  wait_for pane_has " Line $counter of " || { fail "$name: no 'Line $counter of'"; pane; }
}

down=$'\e[<65;40;10M'
up=$'\e[<64;40;10M'
wheel "a notch down" 4 "$down"
wheel "two notches down" 10 "$down" "$down"
wheel "a notch up" 7 "$up"
# Each batch ends with a notch, so the counter shows the other reports moved nothing.
wheel "clicks" 10 $'\e[<0;40;10M' $'\e[<0;40;10m' $'\e[<2;5;5M' $'\e[<2;5;5m' "$down"
wheel "sideways and a drag" 13 $'\e[<66;40;10M' $'\e[<67;40;10M' $'\e[<32;41;10M' "$down"
wheel "an X10 click" 10 $'\e[M #*' $'\e[M##*' "$up"
wheel "Ctrl held" 13 $'\e[<81;40;10M'
wheel "eight notches, the text scrolls" 37 "$down" "$down" "$down" "$down" "$down" "$down" "$down" "$down"
pane_has "text line 37 of the long topic" || { fail "the text did not scroll"; pane; }

step Escape -- " Temas "
tm send-keys -t v Escape
check_restored "viewer after the wheel"
finish "viewer wheel"

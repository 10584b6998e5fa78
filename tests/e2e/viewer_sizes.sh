#!/usr/bin/env bash
# The viewer in terminals of several sizes (tmux): at start-up its screen takes the terminal's
# size, at most 255 columns (centred in a wider terminal); the title row, the background and the
# status line span it, the topics menu and the windows are placed for it. A resize lays it out
# for the new size; below 80x25 a notice asks for room. SELFDOC_SCREEN=80x25 and overlay mode
# keep the classic 80x25 screen, centred, whatever resizes come.
set -u
source "$(dirname "$0")/lib.bash"
need_binaries

wide=$(printf 'w%.0s' $(seq 150))
{
  printf '%s\n' "@document Sizes" "@status" " Esc leaves" "@topic Long"
  for i in $(seq -w 1 60); do echo "text line $i of the long topic"; done
  printf '%s\n' "@topic Wide" "$wide" "@topic Third" "x"
} >"$work/sizes.sdoc"
"$bin/selfdoc" build "$work/sizes.sdoc" -o "$work/sizes" 2>/dev/null || { echo "build failed"; exit 1; }

# Row N of the pane (from 0), and the column where TEXT starts in it (-1: not there).
row() { pane | sed -n "$(($1 + 1))p"; }
column_of() {
  local line LC_ALL=C.UTF-8
  line=$(row "$1")
  [[ $line == *"$2"* ]] || { echo -1; return; }
  line=${line%%"$2"*}
  echo "${#line}"
}
shade_row() {  # the screen's shaded row: COUNT light shades from column LEFT
  local line LC_ALL=C.UTF-8
  line=$(row "$1")
  [[ ${line:0:$2} == "$(printf '%*s' "$2" '')" && ${line:$2} == "$(printf '░%.0s' $(seq "$3"))"* ]]
}
at() {  # at ROW TEXT COLUMN: TEXT starts at COLUMN of pane row ROW
  [[ $(column_of "$1" "$2") == "$3" ]]
}

# check_screen SIZE: the session v on a terminal of SIZE, its screen COLUMNS x ROWS from LEFT.
check_screen() {
  local size=$1 columns=$2 rows=$3 left=$4 name="$1"
  wait_for pane_has " Temas " || { fail "$name: no topics menu"; pane; return; }
  at 0 Sizes $((left + (columns - 5) / 2 - 1)) || fail "$name: the title is not centred"
  shade_row 1 "$left" "$columns" || fail "$name: the background does not span the screen"
  at $((rows - 1)) " Esc leaves" "$left" || fail "$name: no status line on the bottom row"
  at 4 "┌" $((left + 7)) || fail "$name: the topics menu is not at its place"
  step Enter -- "─ Long ─"
  # Text rows 2 to rows - 4, the counter on the bottom border.
  local last=$((rows - 5))
  ((last > 60)) && last=60
  wait_for pane_has "text line $(printf '%02d' $last) of the long topic" ||
    fail "$name: the window does not show $last lines"
  at $((rows - 3)) " Line 1 of 61 " -1 && fail "$name: no counter on row $((rows - 3))"
  step F7 -- " Search for "
  at $((rows - 9)) "┌" $((left + (columns - 60) / 2 - 1)) ||
    fail "$name: the search prompt is not $((rows - 8)) rows down, centred"
  # The prompt opened over the window, which a search from it starts in.
  step_gone Escape -- " Search for "
  step Escape -- " Temas "
  step Down Enter -- "─ Wide ─"
  local shown=$((columns - 6))
  ((shown > 151)) && shown=151
  wait_for pane_has "$(printf 'w%.0s' $(seq $((shown < 150 ? shown : 150))))" ||
    fail "$name: the wide topic does not show $shown columns"
}

while read -r size columns rows left; do
  new_session v "$work/sizes" "$size"
  check_screen "$size" "$columns" "$rows" "$left"
  tm kill-session -t v
done <<'LIST'
80x25 80 25 0
120x40 120 40 0
200x50 200 50 0
300x60 255 60 22
LIST

# A resize lays the screen out for the new size; below 80x25 a notice asks for room, and the
# screen comes back laid out for the size it is given.
new_session v "$work/sizes" 120x40
wait_for pane_has " Temas " || fail "resize: no topics menu"
tm resize-window -t v -x 100 -y 30
wait_for at 0 Sizes $(((100 - 5) / 2 - 1)) || { fail "resize: not laid out for 100x30"; pane; }
shade_row 1 0 100 || fail "resize: the background is not 100 wide"
at 29 " Esc leaves" 0 || fail "resize: no status line on the bottom row"
tm resize-window -t v -x 60 -y 20
wait_for pane_has "Please make the terminal at least 80x25 (it is 60x20 now)" ||
  { fail "resize: no notice in a smaller terminal"; pane; }
tm resize-window -t v -x 130 -y 44
wait_for at 0 Sizes $(((130 - 5) / 2 - 1)) || { fail "resize: not laid out for 130x44"; pane; }
shade_row 1 0 130 || fail "resize: the background is not 130 wide"
tm kill-session -t v

# The classic screen on request, and in overlay mode.
new_session v "env SELFDOC_SCREEN=80x25 $work/sizes" 200x50
wait_for pane_has " Temas " || fail "SELFDOC_SCREEN: no topics menu"
at 12 Sizes $((60 + (80 - 5) / 2 - 1)) || { fail "SELFDOC_SCREEN=80x25: not centred"; pane; }
shade_row 13 60 80 || fail "SELFDOC_SCREEN=80x25: the background is not 80 wide"
tm resize-window -t v -x 150 -y 40
wait_for at 7 Sizes $((35 + (80 - 5) / 2 - 1)) || { fail "SELFDOC_SCREEN=80x25: resized"; pane; }
tm kill-session -t v
new_session v "$work/sizes S" 120x40
wait_for pane_has " Temas " || fail "overlay: no topics menu"
at 11 "┌" $((20 + 7)) || { fail "overlay: the topics menu is not on the centred 80x25"; pane; }
at 31 " Esc leaves" 20 || fail "overlay: the status line is not on the centred 80x25"
tm resize-window -t v -x 100 -y 30
wait_for at 6 "┌" $((10 + 7)) || { fail "overlay: resized"; pane; }

finish "viewer sizes"

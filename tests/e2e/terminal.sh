#!/usr/bin/env bash
# The real terminal backend in tmux: glyphs and colours reach the pane, typed keys arrive as
# the right KeyCodes, resizing shows the notice and then the centred grid, overlay mode keeps
# the terminal's content, and the terminal is back as it was after a normal exit and after
# SIGTERM (main screen, stty settings).
set -u
source "$(dirname "$0")/lib.bash"
probe="${SELFDOC_BIN:?}/tests/terminal_probe"
[[ -x $probe ]] || { echo "missing $probe"; exit 1; }

# The pane's program: prints a marker on the main screen and runs the probe between two stty
# snapshots; the pane stays after it (new_session).
cat >"$work/wrapper.sh" <<'EOF'
dir=$1; shift
echo MAIN-SCREEN-MARKER
if [[ ${2-} == overlay ]]; then for i in $(seq 2 24); do echo "filler-$i"; done; fi
stty -g >"$dir/stty.before"
PROBE_PID_FILE="$dir/pid" "$@"
echo "status=$?" >"$dir/status.tmp"
stty -g >"$dir/stty.after"
mv "$dir/status.tmp" "$dir/status"
printf 'AFTER-MARKER'
EOF

# For the stop test: job control on, so that SIGTSTP stops the probe and the shell takes the
# terminal back until a line is typed, and `fg` continues it.
cat >"$work/stop-wrapper.sh" <<'EOF'
set -m
dir=$1; shift
echo MAIN-SCREEN-MARKER
stty -g >"$dir/stty.before"
PROBE_PID_FILE="$dir/pid" "$@"
stty -g >"$dir/stty.stopped"
echo STOPPED-MARKER
read -r
fg >/dev/null
echo "status=$?" >"$dir/status.tmp"
stty -g >"$dir/stty.after"
mv "$dir/status.tmp" "$dir/status"
printf 'AFTER-MARKER'
EOF

# start NAME ENV... -- PROBE-ARGS...: a session NAME running the probe with that environment.
start() {
  local name=$1; shift
  local env=()
  while [[ $1 != -- ]]; do env+=("$1"); shift; done
  shift
  mkdir -p "$work/$name"
  local wrapper=${WRAPPER:-wrapper.sh}
  local command="env -u COLORTERM -u NO_COLOR ${env[*]} bash $work/$wrapper $work/$name $probe $*"
  if [[ -n ${PIPE_OUTPUT-} ]]; then
    # PIPE_OUTPUT=1: every byte the probe writes is kept in $work/NAME/out, from its first
    # byte on: the pane waits for the go file until the pipe is attached.
    new_session "$name" "until [ -e $work/$name/go ]; do sleep 0.01; done; $command"
    tm pipe-pane -O -t "$name" "cat >$work/$name/out"
    touch "$work/$name/go"
  else
    new_session "$name" "$command"
  fi
  wait_for test -s "$work/$name/pid" || fail "$name: the probe did not start"
  wait_for pane_has "$name" "count=0" || fail "$name: the probe drew nothing"
}

pane() { tm capture-pane -p -t "$1"; }
pane_has() { pane "$1" | grep -qF -- "$2"; }
row() { pane "$1" | sed -n "$(($2 + 1))p"; }

expect_row() {
  local got
  got=$(row "$1" "$2")
  [[ $got == "$3" ]] || fail "$1 row $2: got '$got', want '$3'"
}

# The terminal after the probe has ended: status, stty settings, the main screen back.
expect_restored() {
  local name=$1 status=$2
  wait_for test -e "$work/$name/status" || { fail "$name: the probe did not end"; return; }
  grep -qx "status=$status" "$work/$name/status" ||
    fail "$name: $(cat "$work/$name/status"), want status=$status"
  cmp -s "$work/$name/stty.before" "$work/$name/stty.after" || fail "$name: stty settings differ"
  wait_for pane_has "$name" AFTER-MARKER || fail "$name: no shell output after the probe"
}

# --- Glyphs, colours and keys -------------------------------------------------------------
start keys -- plain
expect_row keys 0 "┌──┐ ╔═╗ ░▒▓█       YELLOW    WHITE     BLINK"
expect_row keys 1 "│  │ éñÄü ☺♥→"
expect_row keys 2 "└──┘                mode=3"
# tmux names itself tmux-256color: the cube and grey-ramp entries nearest to the VGA colours.
colours=$(tm capture-pane -e -p -t keys | head -1)
for want in $'\e[38;5;248m\e[48;5;16m┌' $'\e[38;5;227m\e[48;5;19mYELLOW' \
  $'\e[38;5;231m\e[48;5;124mWHITE' $'\e[5m\e[38;5;83mBLINK'; do
  [[ $colours == *"$want"* ]] || fail "keys: no '${want#?}' in the coloured capture: ${colours@Q}"
done

count=0
send() {
  local want=$1; shift
  count=$((count + 1))
  tm send-keys -t keys "$@"
  if ! wait_for pane_has keys "count=$count "; then
    fail "keys: '$*' gave no key"
    count=$(pane keys | sed -n 's/^count=\([0-9]*\).*/\1/p')
    return
  fi
  local got
  got=$(pane keys | sed -n 's/^count=[0-9]* last=\([0-9A-F]*\).*/\1/p')
  [[ $got == "$want" ]] || fail "keys: '$*' gave $got, want $want"
}

while read -r key want; do
  send "$want" "$key"
done <<'EOF'
Enter 000D
C-j 000A
F7 4120
C-PPage 8420
Escape 001B
M-x 2D20
Up 4820
Down 5020
Left 4B20
Right 4D20
Home 4720
End 4F20
PPage 4920
NPage 5120
IC 5220
DC 5320
F1 3B20
F8 4220
F10 4420
F12 8620
BTab 0F20
Tab 0009
BSpace 0008
C-Left 7320
C-Right 7420
C-Home 7720
C-End 7520
C-NPage 7620
C-c 0003
C-z 001A
C-s 0013
C-p 0010
a 0061
EOF
send 0082 -l 'é'
send 0084 -l 'ä'
send 0041 -l 'A'

# Too small: one line of notice. Larger: the grid centred. Keys keep arriving meanwhile.
tm resize-window -t keys -x 60 -y 20
wait_for pane_has keys "Please make the terminal at least 80x25" || fail "keys: no size notice"
tm resize-window -t keys -x 90 -y 27
wait_for pane_has keys "     ┌──┐ ╔═╗" || fail "keys: grid not redrawn centred"
expect_row keys 1 "     ┌──┐ ╔═╗ ░▒▓█       YELLOW    WHITE     BLINK"
tm resize-window -t keys -x 80 -y 25
wait_for pane_has keys "count=$count " || fail "keys: frame lost after resizing"
tm send-keys -t keys q
expect_restored keys 0
pane_has keys MAIN-SCREEN-MARKER || fail "keys: main screen not back"
pane_has keys "count=" && fail "keys: the probe's screen is still showing"

# --- Truecolour, then SIGTERM ---------------------------------------------------------------
start term COLORTERM=truecolor -- plain
colours=$(tm capture-pane -e -p -t term | head -1)
want=$'\e[38;2;255;255;85m\e[48;2;0;0;170mYELLOW'
[[ $colours == *"$want"* ]] || fail "term: no VGA truecolour before YELLOW: ${colours@Q}"
kill -TERM "$(cat "$work/term/pid")"
expect_restored term 143
pane_has term MAIN-SCREEN-MARKER || fail "term: main screen not back after SIGTERM"
pane_has term "count=" && fail "term: the probe's screen is still showing after SIGTERM"

# --- The 16 ANSI colours on an unknown terminal, and when asked for ---------------------------
for setting in TERM=ansi SELFDOC_COLOURS=16; do
  name=ansi${setting%%=*}
  start "$name" "$setting" -- plain
  colours=$(tm capture-pane -e -p -t "$name" | head -1)
  for want in $'\e[93m\e[44mYELLOW' $'\e[97m\e[41mWHITE' $'\e[5m\e[92mBLINK'; do
    [[ $colours == *"$want"* ]] || fail "$name: no '${want#?}' in the capture: ${colours@Q}"
  done
  tm send-keys -t "$name" q
  expect_restored "$name" 0
done

# --- NO_COLOR and vt220: video mode 2 and no colours, only intensity, inverse and blink ------
for setting in NO_COLOR=1 TERM=vt220; do
  name=mono${setting%%=*}
  start "$name" "$setting" -- plain
  pane_has "$name" "mode=2" || fail "$name: $setting does not give video mode 2"
  colours=$(tm capture-pane -e -p -t "$name" | head -1)
  [[ $colours == *$'\e[1;7mYELLOW'* && $colours == *$'\e[1;5mBLINK'* ]] ||
    fail "$name: not bold and inverse or blink: ${colours@Q}"
  [[ $colours == *[34][0-7]m* || $colours == *9[0-7]m* || $colours == *[34]8\;* ]] &&
    fail "$name: colours sent: ${colours@Q}"
  tm send-keys -t "$name" q
  expect_restored "$name" 0
done

# --- The cursor shape: asked for at the start, given back as the terminal answered ---------
# tmux 3.3 does not answer, so the answer is typed into the pane as if the terminal sent it.
PIPE_OUTPUT=1 start shape -- plain
grep -qF $'\eP$q q\e\\' "$work/shape/out" || fail "shape: the cursor shape was not asked for"
tm send-keys -t shape -H 1b 50 31 24 72 32 20 71 1b 5c 78
wait_for pane_has shape "count=1 last=0078" || fail "shape: the answer gave keys: $(row shape 3)"
tm send-keys -t shape q
expect_restored shape 0
tail_bytes=$(tail -c 80 "$work/shape/out")
[[ $tail_bytes == *$'\e[2 q'* && $tail_bytes != *$'\e[0 q'* ]] ||
  fail "shape: not the answered shape at the end: ${tail_bytes@Q}"
[[ $tail_bytes == *$'\e]112\e\\'* ]] || fail "shape: the cursor colour is not reset at the end"
# Without an answer: the terminal's default shape.
PIPE_OUTPUT=1 start noshape -- plain
tm send-keys -t noshape q
expect_restored noshape 0
[[ $(tail -c 40 "$work/noshape/out") == *$'\e[0 q'* ]] || fail "noshape: no default shape at the end"

# --- Left/right margins: asked for at the start; the answer gives no keys, and the restore --
# resets them (tmux 3.3 does not answer, so the answer is typed into the pane).
PIPE_OUTPUT=1 start margins -- plain
grep -qF $'\e[?69$p' "$work/margins/out" || fail "margins: the terminal was not asked for them"
tm send-keys -t margins -H 1b 5b 3f 36 39 3b 32 24 79 78
wait_for pane_has margins "count=1 last=0078" ||
  fail "margins: the answer gave keys: $(row margins 3)"
tm send-keys -t margins q
expect_restored margins 0
[[ $(tail -c 160 "$work/margins/out") == *$'\e[?69h\e[s\e[?69l'* ]] ||
  fail "margins: not reset at the end"
# Nor is a scroll region that a frame cut short by a signal would leave.
[[ $(tail -c 160 "$work/margins/out") == *$'\e[?69l\e[r'* ]] ||
  fail "margins: no scroll region reset at the end"
# Without an answer nothing touches them.
grep -qF $'\e[?69h' "$work/noshape/out" && fail "noshape: margins reset though never known"

# --- The other signals sent from outside, and a fatal one -----------------------------------
for sig in INT:130 HUP:129 QUIT:131 SEGV:139; do
  name=sig${sig%:*}
  start "$name" -- plain
  kill -"${sig%:*}" "$(cat "$work/$name/pid")"
  expect_restored "$name" "${sig#*:}"
  pane_has "$name" MAIN-SCREEN-MARKER || fail "$name: main screen not back"
done

# --- A stop from outside gives the terminal back; going on repaints --------------------------
WRAPPER=stop-wrapper.sh start stop -- plain
kill -TSTP "$(cat "$work/stop/pid")"
if wait_for pane_has stop STOPPED-MARKER; then
  pane_has stop "count=" && fail "stop: the probe's screen is showing while stopped"
  cmp -s "$work/stop/stty.before" "$work/stop/stty.stopped" || fail "stop: stty differs while stopped"
else
  fail "stop: SIGTSTP did not stop the probe with the terminal given back"
fi
tm send-keys -t stop Enter
wait_for pane_has stop "count=0" || fail "stop: no repaint after going on"
tm send-keys -t stop x
wait_for pane_has stop "count=1 last=0078" || fail "stop: keys lost after going on"
tm send-keys -t stop q
expect_restored stop 0

# --- Overlay: the terminal's content stays around the cells the probe writes ---------------
start overlay -- overlay
pane_has overlay "filler-12" || fail "overlay: the terminal's content was cleared"
[[ $(row overlay 0) == "┌──┐ ╔═╗ ░▒▓█ARKER  YELLOW    WHITE     BLINK" ]] ||
  fail "overlay: row 0 is '$(row overlay 0)': the cells the probe never wrote must keep the marker"
tm send-keys -t overlay q
expect_restored overlay 0
pane_has overlay "count=1 last=0071" || fail "overlay: the last frame did not stay"
[[ $(pane overlay | grep -v '^$' | tail -1) == AFTER-MARKER ]] ||
  fail "overlay: the cursor did not end below the last frame"

# --- Not a terminal: keys from a pipe, frames to a file; the end of input ends the program ----
printf 'ab\e[Aq' | "$probe" plain >"$work/piped.out" 2>"$work/piped.err"
status=$?
((status == 0)) || fail "pipe: status $status: $(cat "$work/piped.err")"
for want in "┌──┐" "0061 " "0062 " "4820 " "0071 "; do
  grep -qF -- "$want" "$work/piped.out" || fail "pipe: no '$want' in the frames written"
done
[[ $(tail -c 6 "$work/piped.out") == $'\e[?25h' ]] || fail "pipe: the output does not end restored"
printf 'ab' | "$probe" plain >"$work/ended.out" 2>&1
status=$?
((status == 0)) || fail "pipe: status $status at the end of input"
grep -qF "0062 " "$work/ended.out" || fail "pipe: keys before the end of input lost"

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "terminal e2e: all checks passed ($count keys)"

#!/usr/bin/env bash
# A reader's session with a built document in a real terminal (tmux): the intro, the status
# line, a topic opened from the menu, paging, Tab through the markers and back to the first,
# F7 with an accented word, F8 to the next occurrence and on into the next entry, F10 -> Save
# (SELFDOC_FILES=dos: the file is checked byte for byte in code page 437), an edited save over an
# existing file with the overwrite question, the discard question on Esc, Esc back out to the
# shell, and the terminal as it was before.
set -u
source "$(dirname "$0")/lib.bash"
bin=${SELFDOC_BIN:?}
[[ -x $bin/selfdoc && -x $bin/selfdoc-stub ]] || { echo "missing $bin/selfdoc(-stub)"; exit 1; }

type_text() { tm send-keys -t v -l "$1"; }

{
  echo "@document Viewer session"
  echo "@intro Welcome {frame=blank}"
  echo "INTRO-TEXT: press Enter."
  echo "@status {text=0x70}"
  echo " STATUS-LINE: Esc quits"
  echo "@topic Long topic {save}"
  for i in $(seq -w 1 60); do
    case $i in 05) echo "line $i [first] marker" ;; 45) echo "line $i [second] marker" ;;
      *) echo "line $i of the long topic, which is wide enough for the whole key hint" ;; esac
  done
  echo "@topic Café notes {save edit}"
  echo "Un café muy caliente."
  echo "Otra línea con café."
  echo "@topic Más café {save}"
  echo "Sin azúcar: café."
} >"$work/session.sdoc"
"$bin/selfdoc" build "$work/session.sdoc" -o "$work/session" || { echo "build failed"; exit 1; }

# The saves below are checked in the form of the original: code page 437, CR LF.
run_wrapped v 0 env SELFDOC_FILES=dos $work/session

# The intro first, then the status line and the menu.
wait_for pane_has "INTRO-TEXT" || { fail "no intro"; pane; }
pane_has "Viewer session" || fail "no title row"
step Enter -- " Temas "
pane_has "STATUS-LINE: Esc quits" || fail "no status line"
pane_has "Long topic" && pane_has "Café notes" && pane_has "Más café" || fail "menu items missing"

# A topic: paging and the markers. A text that ends with a line feed has one more, empty, line;
# whether the compiler keeps the source's last line feed decides the totals below.
step Enter -- "─ Long topic ─"
total=$(pane | grep -o ' Line 1 of [0-9]* ' | grep -o '[0-9]* $' | tr -d ' ')
[[ $total == 60 || $total == 61 ]] || fail "Long topic: $total lines"
extra=$((total - 60))
pane_has "<F10> options" || fail "no key hint"
step NPage -- " Line 20 of $total "
step NPage -- " Line 39 of $total "
step Tab -- " Line 45 of $total "
step Tab -- " Line 5 of $total "
step C-NPage -- " Line $total of $total "
step_gone Escape -- "─ Long topic ─"

# F7 with an accented word in small letters; F8 to the next occurrence, then the next entry.
step F7 -- " Search for "
type_text "CAFÉ"
step Enter -- "─ Café notes ─"
pane_has " Line 1 of $((2 + extra)) " || fail "search: not on the first occurrence"
step F8 -- " Line 2 of $((2 + extra)) "
step F8 -- "─ Más café ─"

# F10 -> Save entry -> a new file.
step F10 -- "Save entry"
step s -- " Save as what file? "
type_text "saved.txt"
step_gone Enter -- " Save as what file? "
wait_for test -e "$work/saved.txt" || fail "save: no file"
ending=$'\r\n'
((extra)) && ending+=$'\r\n'
printf 'Sin az\xa3car: caf\x82.%s' "$ending" >"$work/want.txt"
cmp -s "$work/saved.txt" "$work/want.txt" ||
  fail "save: got $(od -c "$work/saved.txt" | head -3)"
step_gone Escape -- "─ Más café ─"

# Edit an entry and save it over the first file: the question, then the edited text.
step Down Enter -- "─ Café notes ─"
step F10 -- "Edit entry"
step e -- "EDIT"
type_text "XY"
step F10 -- "Save entry"
step s -- " Save as what file? "
type_text "saved.txt"
step Enter -- "Do you want to overwrite"
pane_has "saved.txt (Y/N)?" || fail "overwrite: the name is not in the question"
step_gone y -- "Do you want to overwrite"
printf 'XY caf\x82 muy caliente.\r\nOtra l\xa1nea con caf\x82.%s' "$ending" >"$work/want.txt"
wait_for cmp -s "$work/saved.txt" "$work/want.txt" ||
  fail "overwrite: got $(od -c "$work/saved.txt" | head -4)"
ls -a "$work" | grep -q '^\.saved' && fail "a temporary file was left behind"

# Esc on the edited window asks first: n goes on editing, y closes it.
step Escape -- "Discard your changes? (Y/N)"
step_gone n -- "Discard your changes?"
wait_for pane_has "XY caf" || { fail "discard: the edited text is not there after n"; pane; }
step Escape -- "Discard your changes? (Y/N)"
step_gone y -- "─ Café notes ─"

# Esc out to the shell; the terminal is as it was.
tm send-keys -t v Escape
check_restored viewer
pane_has " Temas " && fail "the viewer's screen is still showing"

finish "viewer session"

#!/usr/bin/env bash
# The demo guide as a reader uses it, in a real terminal (tmux): read the intro, pick the Keys
# topic at the end of the menu, page, Tab from mark to mark and round to the first, search for
# an accented word in small letters (found first in the intro, then F8 goes on to the next
# entry), F10 -> Save that entry under an accented name, Esc back out to the shell; then the
# saved file, byte for byte where it matters, and the terminal as it was.
set -u
source "$(dirname "$0")/lib.bash"
bin=${SELFDOC_BIN:?}
src=${SELFDOC_SOURCE_DIR:?}
[[ -x $bin/selfdoc && -x $bin/selfdoc-stub ]] || { echo "missing $bin/selfdoc(-stub)"; exit 1; }

"$bin/selfdoc" build "$src/examples/guide.sdoc" -o "$work/guide" || { echo "build failed"; exit 1; }

run_wrapped v 0 ./guide

wait_for pane_has "Welcome to selfdoc" || { fail "no intro"; pane; }
step Enter -- " Topics "

# Keys is the last topic of the menu: Down, as often as there could be topics, takes the bar there.
tm send-keys -t v -N 40 Down
step Enter -- "─ Keys ─"
pane_has " Line 1 of " || fail "Keys: no line counter"
pane_has "Every key of the viewer; Tab goes from mark to mark" || fail "Keys: not its text"
step Tab -- " Line 4 of "
step Tab -- " Line 10 of "
step Tab -- " Line 20 of "
step Tab -- " Line 26 of "
step Tab -- " Line 31 of "
step Tab -- " Line 35 of "
step Tab -- " Line 4 of "
step NPage -- " Line 20 of "
step C-PPage -- " Line 1 of "
step Escape -- " Topics "

# An accented word in small letters: the intro holds it first, then "The topics menu", whose
# "muller" is found too (accents do not count).
step F7 -- " Search for "
tm send-keys -t v -l "müller"
step Enter -- " Welcome "
pane_has "Müller" || fail "search: the intro does not show the word"
step F8 -- "─ The topics menu ─"
pane_has '"muller" finds "Müller"' || fail "search: the next entry does not show the word"

# F10 -> Save entry, to a new file in the current directory, under a name with an accent: a
# Linux text file (UTF-8, line feeds, no display marks) under the name's UTF-8 form.
step F10 -- "Save entry"
step s -- " Save as what file? "
tm send-keys -t v -l "tópicos.txt"
step_gone Enter -- " Save as what file? "
wait_for test -s "$work/tópicos.txt" || fail "save: no file under the UTF-8 name"
saved=$work/tópicos.txt
grep -q $'^The topics menu lists the entries of the document. Move the bar with$' "$saved" ||
  fail "save: the first line is not there"
grep -q '^("muller" finds "Müller", "cafe" finds "café"), and a space in the$' "$saved" ||
  fail "save: the accented line is not in UTF-8"
grep -q '^Up and Down (or Left and Right), a page at a time with PgUp and$' "$saved" ||
  fail "save: the highlighted words are not plain text"
grep -qa $'\x01' "$saved" && fail "save: a highlight mark in a Linux text file"
[[ $(file -b "$saved") == *text* ]] || fail "save: file does not call it text: $(file -b "$saved")"
grep -qa $'\r' "$saved" && fail "save: a carriage return in a Linux text file"

# Esc back out to the shell; the terminal is as it was.
step Escape -- " Topics "
tm send-keys -t v Escape
check_restored guide
pane_has " Topics " && fail "the guide's screen is still showing"

finish "viewer demo"

#!/usr/bin/env bash
# The entry window's edit and scroll keys as a real terminal (tmux) sends them: edit mode from
# the options menu, typing over and inserting, Backspace, Del, Ctrl+Right, Ctrl+T, Ctrl+End,
# Ctrl+Y, Enter, Ctrl+P Ctrl+L, keys that insert nothing, Ctrl+Z and Ctrl+W; the edited text is
# then saved (a Linux text file) and checked byte for byte, and Esc asks before the edits go.
set -u
source "$(dirname "$0")/lib.bash"
bin=${SELFDOC_BIN:?}
[[ -x $bin/selfdoc && -x $bin/selfdoc-stub ]] || { echo "missing $bin/selfdoc(-stub)"; exit 1; }

printf '%s\n' "@document Viewer keys" "@topic Editable {save edit}" "alpha beta gamma" \
  "second line" "third line" "fourth" >"$work/keys.sdoc"
"$bin/selfdoc" build "$work/keys.sdoc" -o "$work/keys" || { echo "build failed"; exit 1; }

run_wrapped v 0 ./keys

wait_for pane_has " Temas " || { fail "no menu"; pane; }
step Enter -- "─ Editable ─"
step F10 -- "Edit entry"
step e -- "EDIT"
step X -- "Xlpha beta gamma"
step IC Y -- "XYlpha beta gamma"
step End BSpace -- "XYlpha beta gamm "
step Home DC -- "│ Ylpha beta gamm "
step C-Right C-t -- "Ylpha  gamm "
step_gone Down C-End -- "second line"
pane_has "│ second " || fail "Ctrl+End took more than the rest of the line"
step_gone Down C-y -- "third line"
pane_has "│ fourth" || fail "Ctrl+Y took more than the line"
step Home Z Enter -- "│ Z "
step C-p C-l -- "│ ♀fourth"
# Ctrl+Z moves the text up a row once the cursor is in the top row; Ctrl+W brings it back. F2
# and Alt+X before them insert nothing: the line is as it was once Ctrl+Z has shown.
tm send-keys -t v F2 M-x
step_gone C-PPage C-z -- "Ylpha"
pane_has "│ ♀fourth " || fail "F2 or Alt+X changed the text"
pane_has "│ second " || fail "Ctrl+Z moved the text more than a row"
step C-w -- "│ Ylpha  gamm "
step F10 -- "Save entry"
step s -- " Save as what file? "
tm send-keys -t v -l "edited.txt"
step_gone Enter -- " Save as what file? "
wait_for test -s "$work/edited.txt" || fail "save: no file"
# A text that ends with a line feed has one more, empty, line; the compiler decides that.
printf 'Ylpha  gamm\nsecond\nZ\n\x0cfourth\n' >"$work/want.txt"
[[ $(tail -c 2 "$work/edited.txt" | od -An -c | tr -d ' ') == '\n\n' ]] &&
  printf '\n' >>"$work/want.txt"
cmp -s "$work/edited.txt" "$work/want.txt" || fail "edited text: $(od -c "$work/edited.txt" | head -5)"
# The window holds edits: Esc asks first, y lets them go.
step Escape -- "Discard your changes? (Y/N)"
step_gone y -- "─ Editable ─"
tm send-keys -t v Escape
wait_for test -e "$work/status" || fail "the viewer did not end"

finish "viewer keys"

# Shared by the printing end-to-end tests: a small document with a printable entry, the viewer
# running it in a tmux server of the test's own, and the keys that print the open entry.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.bash"
pane_target=viewer
bin=${SELFDOC_BIN:?}

# The printed entry's lines (as UTF-8, without marks), as the plain-text job sends them to a
# file: margins, UTF-8, a form feed. The view may hold empty lines after the last line of text
# (a text ending in a line feed): view_lines, read from the line counter, counts them.
entry_lines=()
view_lines=0
intro_text=""
plain_job() {
  printf '      \n\n'
  local line i
  for line in "${entry_lines[@]}"; do printf '%s\r\n   ' "$line"; done
  for ((i = ${#entry_lines[@]}; i < view_lines; ++i)); do printf '\r\n   '; done
  printf '\f'
}

build_document() {
  "$bin/selfdoc" build "$1" -o "$work/doc" || { echo "selfdoc build failed"; exit 1; }
}

# A document of the test's own whose first topic is printable.
make_document() {
  entry_lines=("First line" "Segunda línea: año, café, ÅÆÇ ß" "Third (x) \\ line")
  intro_text="Intro."
  menu_title=" Temas "
  {
    echo "@document Printing test"
    echo "@intro"
    echo "Intro."
    echo "@status"
    echo "Status line"
    echo "@topic Printable {print}"
    local line
    for line in "${entry_lines[@]}"; do echo "${line//\\/\\\\}"; done
  } >"$work/doc.txt"
  build_document "$work/doc.txt"
}

# The demo, the user guide; its first topic is printable. Its lines come from the source, with
# the highlight marks taken out and the blank lines at the end left to view_lines.
guide_document() {
  local source="${SELFDOC_SOURCE_DIR:?}/examples/guide.sdoc"
  local title
  title=$(grep -m1 '^@topic ' "$source")
  mapfile -t entry_lines < <(awk -v t="$title" '$0 == t { f = 1; next } /^@/ { f = 0 } f' \
    "$source" | sed 's/\\h//g')
  while ((${#entry_lines[@]})) && [[ -z ${entry_lines[-1]} ]]; do unset 'entry_lines[-1]'; done
  intro_text="the document that shows itself"
  menu_title=" Topics "
  build_document "$source"
}

# start_viewer ENV...: the document in an 80x25 pane, with the given environment; past the intro,
# the first topic open.
start_viewer() {
  new_session viewer "env $* $work/doc; echo status=\$? >$work/status"
  wait_for pane_has "$intro_text" || { fail "the intro did not show"; pane; return 1; }
  tm send-keys -t viewer Enter
  wait_for pane_has "$menu_title" || { fail "the topics menu did not open"; pane; return 1; }
  tm send-keys -t viewer Enter
  wait_for pane_has "${entry_lines[0]}" || { fail "the entry did not open"; pane; return 1; }
  view_lines=$(pane | sed -n 's/.* Line 1 of \([0-9]*\) .*/\1/p' | head -1)
  [[ -n $view_lines ]] || { fail "no line counter"; view_lines=${#entry_lines[@]}; }
}

# The print dialog: the value shown after a label, and whether the cursor is on a label's line.
dialog_value() { pane | sed -n "s/.*$1 *\([^ ]*\) .*/\1/p" | head -1; }
dialog_shows() { [[ $(dialog_value "$1") == "$2" ]]; }
cursor_on() {
  local row
  row=$(pane | grep -nF -- "$1" | head -1 | cut -d: -f1)
  [[ -n $row && $(tm display -p -t viewer '#{cursor_y}') == $((row - 1)) ]]
}

# print_entry KEYS...: F10, Print entry, then the dialog keys (Space, Enter, Down, Up), each
# sent once the dialog shows what the one before did; waits until the dialog is gone.
print_entry() {
  tm send-keys -t viewer F10
  wait_for pane_has "rint entry" || { fail "no Print entry in the options menu"; pane; return 1; }
  tm send-keys -t viewer p
  wait_for pane_has "Print Settings" || { fail "the print dialog did not open"; pane; return 1; }
  local port="Printer port :" postscript="PostScript?  :" field=0 key
  for key in "$@"; do
    ((field < 2)) || { fail "print_entry: '$key' after the dialog closed"; return 1; }
    local value
    [[ $field == 0 ]] && value=$(dialog_value "$port") || value=$(dialog_value "$postscript")
    tm send-keys -t viewer "$key"
    case $field:$key in
      0:Space)
        case $value in LPT1:) value=LPT2: ;; LPT2:) value=LPT3: ;; *) value=LPT1: ;; esac
        wait_for dialog_shows "$port" "$value" ;;
      1:Space)
        [[ $value == N ]] && value=Y || value=N
        wait_for dialog_shows "$postscript" "$value" ;;
      0:Enter | 0:Down) field=1 && wait_for cursor_on "$postscript" ;;
      1:Up) field=0 && wait_for cursor_on "$port" ;;
      1:Enter | 1:Down | *:Escape) field=2 ;;
      *) fail "print_entry: '$key' is not a dialog key"; return 1 ;;
    esac || { fail "the print dialog did not follow '$key'"; pane; return 1; }
  done
  wait_for pane_lacks "Print Settings" || { fail "the print dialog did not close"; pane; }
}

# Leaves the entry and the topics menu; the viewer must end with status 0.
quit_viewer() {
  tm send-keys -t viewer Escape
  wait_for pane_lacks "${entry_lines[0]}" || { fail "the entry did not close"; pane; }
  tm send-keys -t viewer Escape
  wait_for test -e "$work/status" || { fail "the viewer did not end"; return; }
  grep -qx "status=0" "$work/status" || fail "the viewer ended with $(cat "$work/status")"
}

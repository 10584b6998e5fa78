#!/usr/bin/env bash
# Printing from the demo (the user guide) as a reader does: F10, Print entry, the settings
# dialog, to file destinations. A plain-text job on LPT1 (margins, UTF-8, form feed), then a
# PostScript job on LPT2 chosen with Space, which Ghostscript (when installed) shows with its
# accents.
set -u
source "$(dirname "$0")/print/viewer.bash"

guide_document
start_viewer SELFDOC_LPT1="$work/lpt1.txt" SELFDOC_LPT2="$work/lpt2.ps" || exit 1

print_entry Enter Enter
wait_for test -s "$work/lpt1.txt" || fail "nothing reached LPT1"
cmp -s "$work/lpt1.txt" <(plain_job) || {
  fail "the plain-text job differs"
  diff <(od -c "$work/lpt1.txt") <(plain_job | od -c)
}

# The dialog offers LPT1 and N again; Space makes it LPT2, Down and Space PostScript.
print_entry Space Down Space Enter
wait_for test -s "$work/lpt2.ps" || fail "nothing reached LPT2"
[[ $(head -c 14 "$work/lpt2.ps") == "%!PS-Adobe-2.0" ]] || fail "LPT2 did not get PostScript"
accented=$(printf '(A manual, a recipe collection, the notes of a course or a men\xa3 del) show newline')
grep -aqF "$accented" "$work/lpt2.ps" || fail "the PostScript job lacks the line in CP437"
[[ $(tail -c 1 "$work/lpt2.ps" | od -An -tx1) == " 04" ]] || fail "the job does not end with 0x04"
if command -v gs >/dev/null; then
  text=$(gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=txtwrite -sOutputFile=- "$work/lpt2.ps" 2>&1)
  for line in "${entry_lines[@]}"; do
    [[ -z $line ]] || grep -qF -- "$line" <<<"$text" || fail "Ghostscript does not show '$line'"
  done
  grep -qF "menú del" <<<"$text" || fail "Ghostscript does not show the accent: $text"
fi
cmp -s "$work/lpt1.txt" <(plain_job) || fail "the PostScript job touched LPT1"

quit_viewer
((failures == 0)) && echo "print_demo: all checks passed"
exit $((failures > 0))

#!/usr/bin/env bash
# This project's README.md built as a Markdown source: the document shows its title row, intro
# and status line in a real terminal (tmux), opens a topic from the topics menu, and writes
# itself as text into a pipe. Its letters and signs code page 437 lacks go into the document's
# own table: no warning of a transliteration, and --strict builds it too.
set -u
source "$(dirname "$0")/lib.bash"
bin=${SELFDOC_BIN:?}
src=${SELFDOC_SOURCE_DIR:?}
[[ -x $bin/selfdoc && -x $bin/selfdoc-stub ]] || { echo "missing $bin/selfdoc(-stub)"; exit 1; }
cp "$src/README.md" "$work/README.md"
cd "$work" || exit 1
"$bin/selfdoc" build README.md -o readme 2>build.err || { cat build.err; echo "build failed"; exit 1; }
! grep -E 'written as|left out' build.err || fail "the README's characters were transliterated"
"$bin/selfdoc" build --strict README.md -o strict 2>strict.err || fail "--strict: $(cat strict.err)"
cmp -s readme strict || fail "--strict built another document"
"$bin/selfdoc" dump readme | grep -q '^characterTable ' || fail "the README has no own table"
"$bin/selfdoc" build --from markdown README.md --width 60 -o narrow 2>/dev/null ||
  fail "--from markdown --width 60 did not build"

new_session v "cd $work && ./readme"
wait_for pane_has "Build everything" || fail "no intro"
[[ $(pane | head -1) == *selfdoc* ]] || fail "no title row: $(pane | head -1)"
step Escape -- " Temas "
pane_has "F10 options" || fail "no status line"
pane_has "Installing it" || fail "no 'Installing it' in the topics menu"
pane_has "Tests and benchmarks" || fail "no submenu heading in the topics menu"
step Down Down Down Down Down Enter -- "─ How it is built ─"
pane_has "Two programs share one code base" || fail "the topic shows no text"
step Escape -- " Temas "
step Escape -- ""

text=$(./readme | head -n 12)
[[ $text == selfdoc* ]] || fail "the piped text does not start with the title: $text"
grep -qF "Build everything" <<<"$text" || fail "the piped text lacks the intro: $text"
./readme | grep -qF "Installing it" || fail "the piped text lacks the topics"

finish markdown_readme

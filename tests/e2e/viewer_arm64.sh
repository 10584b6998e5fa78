#!/usr/bin/env bash
# A document built for arm64, run in a real terminal (tmux) under qemu's user mode (called by
# name, no binfmt registration needed): the intro, the topics menu, a submenu, a topic in it,
# back out with Esc to the shell, and the terminal as it was.
set -u
source "$(dirname "$0")/lib.bash"
need_binaries
command -v qemu-aarch64 >/dev/null || { echo "no qemu-aarch64"; exit 77; }

{
  echo "@document Arm64 document"
  echo "@intro Welcome"
  echo "INTRO-TEXT: built for arm64."
  echo "@status"
  echo " STATUS-LINE: Esc quits"
  echo "@menu Recipes"
  echo "@topic Bread"
  echo "BREAD-TEXT: flour, water, salt."
  echo "@end"
  echo "@topic Other"
  echo "OTHER-TEXT"
} >"$work/arm.sdoc"
"$bin/selfdoc" build --target aarch64 "$work/arm.sdoc" -o "$work/arm" ||
  { echo "build failed"; exit 1; }

run_wrapped v 0 qemu-aarch64 ./arm
wait_for pane_has "INTRO-TEXT" || { fail "no intro"; pane; }
step Escape -- " Temas "
pane_has "STATUS-LINE" || fail "no status line"
step Enter -- "Bread"
step Enter -- "BREAD-TEXT"
step_gone Escape -- "BREAD-TEXT"
step_gone Escape -- "Bread"
pane_has " Temas " || fail "not back in the topics menu"
tm send-keys -t v Escape
check_restored "arm64 document"

finish viewer_arm64

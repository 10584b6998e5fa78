#!/usr/bin/env bash
# A print job whose command takes its input and never ends: the printing window shows while the
# job waits, the keys typed meanwhile are dropped, and Esc stops the command at once and gives
# the viewer back to the reader.
set -u
source "$(dirname "$0")/print/viewer.bash"

make_document
# The command's process id, so that the test can see it stopped; exec keeps it the same.
start_viewer "SELFDOC_LPT1='|echo \$\$ >$work/pid; exec sleep 30'" || exit 1

tm send-keys -t viewer F10
wait_for pane_has "rint entry" || fail "no Print entry in the options menu"
tm send-keys -t viewer p
wait_for pane_has "Print Settings" || fail "the print dialog did not open"
tm send-keys -t viewer Enter Enter
wait_for pane_has "- Printing -" || { fail "the printing window did not show"; pane; }
wait_for test -s "$work/pid" || fail "the printer command did not start"
pid=$(cat "$work/pid")
kill -0 "$pid" 2>/dev/null || fail "the printer command is not running"

# Down is typed at the printing window: it must not move the entry's cursor afterwards.
tm send-keys -t viewer Down
tm send-keys -t viewer Escape
wait_for pane_lacks "Print Settings" || { fail "Esc did not end the job"; pane; }
pane_has "Printer error" && fail "Esc brought up the error dialog"
wait_for eval '! kill -0 "$pid" 2>/dev/null' || fail "the printer command was not stopped"
pane_has " Line 1 of " || { fail "a key typed while printing was applied afterwards"; pane; }

# The viewer answers keys again.
step Down -- " Line 2 of "

quit_viewer
finish print_wait

#!/usr/bin/env bash
# A document whose output is no terminal writes itself as plain text (a pipe, a file, TERM=dumb)
# and selfdoc export --text writes the same; with standard input no terminal the keys come from
# the pane's terminal, and with no terminal at all the viewer says so and exits 1; --help and
# --version answer without drawing.
set -u
source "$(dirname "$0")/lib.bash"
pane_target=pipes
bin="${SELFDOC_BIN:?}"
[[ -x $bin/selfdoc && -x $bin/selfdoc-stub ]] || { echo "missing selfdoc or selfdoc-stub"; exit 1; }

cat >"$work/doc.sdoc" <<'SOURCE'
@document Pipes · Café
@intro Welcome
Hello, señor.

@status
F10 options  Esc leave
@edithelp Editing
Ins switches the mode.
@topic First {print}
\hBold\h and \cDred\c@ here.
@menu More
@topic Inside
Über alles.
@end
@topic Last
The end.
SOURCE
cat >"$work/expected" <<'TEXT'
Pipes · Café
============

Hello, señor.

First
-----

Bold and red here.

More
====

Inside
------

Über alles.

Last
----

The end.
TEXT
"$bin/selfdoc" build "$work/doc.sdoc" -o "$work/doc" || { echo "build failed"; exit 1; }

"$work/doc" | cat >"$work/piped"
status=("${PIPESTATUS[@]}")
[[ ${status[0]} == 0 ]] || fail "piped: exit ${status[0]}"
diff "$work/expected" "$work/piped" || fail "the piped text differs from the expected text"
"$work/doc" >"$work/redirected" </dev/null || fail "redirected: exit $?"
cmp -s "$work/piped" "$work/redirected" || fail "a file gets other text than a pipe"

"$bin/selfdoc" export "$work/doc" --text >"$work/exported" || fail "export: exit $?"
cmp -s "$work/piped" "$work/exported" || fail "export --text differs from the piped text"
"$bin/selfdoc" export "$work/doc" --text -o "$work/out.txt" || fail "export -o: exit $?"
cmp -s "$work/piped" "$work/out.txt" || fail "export -o wrote other text"
"$bin/selfdoc" export "$work/doc" >/dev/null 2>&1
[[ $? == 2 ]] || fail "export without --text is not a usage error"
"$bin/selfdoc" export --help | grep -q "usage: selfdoc export FILE (--text" || fail "export --help"
"$bin/selfdoc-stub" | grep -qx "Readme error: no attached data." || fail "no document: no message"

for option in --help --version; do
  "$work/doc" "$option" >"$work/answer" || fail "$option: exit $?"
  grep -q $'\e' "$work/answer" && fail "$option wrote terminal codes"
done
"$work/doc" --version >"$work/answer"
grep -qx 'selfdoc viewer [0-9.]*' "$work/answer" || fail "--version: $(cat "$work/answer")"

# Output on a terminal that is not the controlling one of a new session, and input from
# /dev/null: there is no terminal to read keys from. The document says so in its words, the
# tool as its errors read.
python3 - "$work/doc" "$bin/selfdoc" >"$work/notty" 2>&1 <<'PY'
import os, pty, subprocess, sys
for command in ([sys.argv[1]], [sys.argv[2], "view", sys.argv[1]]):
    master, slave = pty.openpty()
    env = dict(os.environ, TERM="xterm")
    run = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=slave,
                         stderr=subprocess.PIPE, start_new_session=True, env=env, timeout=60)
    os.close(slave)
    os.set_blocking(master, False)
    try:
        drawn = os.read(master, 4096)
    except OSError:
        drawn = b""
    os.close(master)
    print(f"status={run.returncode} drawn={len(drawn)}")
    print(run.stderr.decode(), end="")
PY
no_keys="no terminal to read keys from: standard input is not a terminal and there is no \
controlling terminal"
[[ $(cat "$work/notty") == "status=1 drawn=0
selfdoc: $no_keys
status=1 drawn=0
selfdoc: error: $no_keys" ]] || fail "no terminal: $(cat "$work/notty")"

# Input from /dev/null in a pane: the keys come from the pane's terminal.
run_wrapped pipes 0 bash -c "'./doc </dev/null'"
wait_for pane_has "Hello, señor." || { fail "the intro did not open"; pane; }
step Escape -- "Temas"
step Enter -- "Bold and red here."
step_gone Escape -- "Bold and red here."
tm send-keys -t pipes Escape
check_restored "viewer reading /dev/null"

# A dumb terminal gets the text, and --help draws nothing either.
# ends_showing COMMAND TEXT: COMMAND, run in a session of its own (a server being stopped could
# refuse a new one), ends with 0 and leaves TEXT there.
ends_showing() {
  rm -f "$work/status"
  pane_target=pipes-$((++shown))
  run_wrapped "$pane_target" 0 "$1"
  wait_for test -e "$work/status" || fail "'$1' did not end"
  grep -qx "status=0" "$work/status" || fail "'$1': $(cat "$work/status")"
  wait_for pane_has "$2" || { fail "'$1' does not show '$2'"; pane; }
  pane_has "Temas" && fail "'$1' drew the topics menu"
}
shown=0
ends_showing "env TERM=dumb ./doc" "Über alles."
ends_showing "./doc --help" "usage: ./doc [S]"

finish viewer_pipes

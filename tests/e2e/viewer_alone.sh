#!/usr/bin/env bash
# A document in a root that holds nothing but itself (chroot): no /proc, no library, no loader.
# It writes itself as text into a pipe and shows itself in a terminal (tmux). Started from a
# file descriptor (the path it was started by then names nothing in its root), it finds itself
# by its name on PATH, and only a file that is itself: another program of that name there is
# refused with "cannot find its own file" and exit status 1.
set -u
source "$(dirname "$0")/lib.bash"
need_binaries
chroot / true 2>/dev/null || { echo "chroot is not permitted"; exit 77; }
# A sanitizer build's viewer is dynamic and cannot run alone.
[[ ${SELFDOC_STATIC_VIEWER:-1} == 1 ]] || { echo "a dynamic viewer"; exit 77; }

root=$work/root
mkdir "$root"
build_guide
cp "$work/guide" "$root/guide"
"$work/guide" >"$work/expected" || fail "the guide did not write its text"

chroot "$root" /guide >"$work/out" 2>"$work/err" || fail "in the root: exit $?: $(cat "$work/err")"
cmp -s "$work/out" "$work/expected" || fail "in the root: another text"

# exec_fd PROGRAM ROOT ARGV0: PROGRAM, opened outside, started by its descriptor inside ROOT
# with ARGV0 and PATH=/.
exec_fd() {
  python3 - "$@" <<'PYTHON'
import os, sys
program, root, name = sys.argv[1:]
fd = os.open(program, os.O_RDONLY)
os.chroot(root)
os.chdir("/")
os.execve(fd, [name], {"PATH": "/"})
PYTHON
}
exec_fd "$work/guide" "$root" guide >"$work/out" 2>"$work/err" ||
  fail "by its name on PATH: exit $?: $(cat "$work/err")"
cmp -s "$work/out" "$work/expected" || fail "by its name on PATH: another text"

other=$work/other
mkdir "$other"
"$bin/selfdoc" build --target aarch64 "$SELFDOC_SOURCE_DIR/examples/guide.sdoc" -o "$other/guide"
exec_fd "$work/guide" "$other" guide >"$work/out" 2>"$work/err"
status=$?
((status == 1)) || fail "another program of its name: exit $status, not 1"
grep -q '^selfdoc: cannot find its own file' "$work/err" || fail "no message: $(cat "$work/err")"
[[ -s $work/out ]] && fail "another program of its name: output $(head -c 100 "$work/out")"
exec_fd "$work/guide" "$other" missing >/dev/null 2>&1
(($? == 1)) || fail "a name that is not on PATH: not exit 1"

# In a terminal: the intro, the topics menu, and the terminal as it was at the end.
run_wrapped v 0 chroot "$root" /guide
wait_for pane_has "Welcome to selfdoc" || { fail "no intro in the terminal"; pane; }
step Escape -- " Topics "
tm send-keys -t v Escape
check_restored "document alone"

finish viewer_alone

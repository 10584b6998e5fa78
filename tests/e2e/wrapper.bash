# Runs in a test's tmux pane: wrapper.bash DIR FILLER COMMAND... prints MAIN-SCREEN-MARKER (and
# FILLER lines of text), runs COMMAND in DIR between two `stty -g` snapshots (DIR/stty.before,
# DIR/stty.after), writes its exit status to DIR/status and prints AFTER-MARKER; then it waits,
# so the test can read what the terminal shows afterwards from a live pane (tmux hides the cursor
# of a pane whose command has ended).
dir=$1
filler=$2
shift 2
echo MAIN-SCREEN-MARKER
for ((i = 1; i <= filler; ++i)); do echo "filler-$i"; done
cd "$dir" || exit 1
stty -g >"$dir/stty.before"
"$@"
echo "status=$?" >"$dir/status.tmp"
stty -g >"$dir/stty.after"
mv "$dir/status.tmp" "$dir/status"
printf 'AFTER-MARKER'
exec sleep infinity

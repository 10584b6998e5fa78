#!/usr/bin/env bash
# The selfdoc command line: help and version, exit status 2 for bad usage and 1 for bad input
# with FILE:LINE:COL, no half-written output after a failed build, the stub found beside the
# tool or given with --stub, --doc-only, outputs that are links, FIFOs or devices, dump, and
# build(extract(doc)) == doc for the examples.
set -u
source "$(dirname "$0")/base.bash"
src="${SELFDOC_SOURCE_DIR:?}"
selfdoc="$bin/selfdoc"

# expect STATUS COMMAND...: runs the command, output in $work/out and $work/err.
expect() {
  local wanted=$1; shift
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  ((got == wanted)) || fail "'$*' exited $got, not $wanted: $(head -c 300 "$work/err")"
}

expect 0 "$selfdoc" --version
grep -qx 'selfdoc 0.1.0' "$work/out" || fail "--version: $(cat "$work/out")"
expect 0 "$selfdoc" --help
grep -q 'build SOURCE -o OUT' "$work/out" || fail "--help lacks build"
for command in build view dump extract; do
  expect 0 "$selfdoc" "$command" --help
  grep -q "usage: selfdoc $command" "$work/out" || fail "$command --help"
done

expect 2 "$selfdoc"
expect 2 "$selfdoc" frobnicate
expect 2 "$selfdoc" build "$src/examples/guide.sdoc"
expect 2 "$selfdoc" build "$src/examples/guide.sdoc" -o
expect 2 "$selfdoc" build --fast "$src/examples/guide.sdoc" -o "$work/x"
expect 2 "$selfdoc" extract "$src/examples/guide.sdoc"
expect 2 "$selfdoc" dump
expect 2 "$selfdoc" view
expect 2 "$selfdoc" view a -S c
expect 1 "$selfdoc" view "$work/missing" -S

printf '@document Bad\n@topic T {print}\nfine\n\\q here\n' >"$work/bad.sdoc"
echo "previous contents" >"$work/kept"
expect 1 "$selfdoc" build "$work/bad.sdoc" -o "$work/kept"
[[ $(cat "$work/err") == "selfdoc: $work/bad.sdoc:4:1: error: unknown escape \\q" ]] ||
  fail "error message: $(cat "$work/err")"
[[ $(cat "$work/kept") == "previous contents" ]] || fail "a failed build touched its output"
expect 1 "$selfdoc" build "$work/missing.sdoc" -o "$work/x"
expect 2 "$selfdoc" build "$src/examples/guide.sdoc" -o "$work/x" --stub "$work/bad.sdoc"
[[ -e $work/x ]] && fail "a failed build left its output"
expect 1 "$selfdoc" build "$src/examples/guide.sdoc" -o "$work/no/such/dir/x"
expect 1 "$selfdoc" dump "$work/bad.sdoc"
expect 1 "$selfdoc" dump "$bin/selfdoc-stub"
ls -A "$work" | grep -q '^\.selfdoc-' && fail "temporary files left behind"

expect 0 "$selfdoc" build "$src/examples/guide.sdoc" -o "$work/guide"
[[ $(stat -c %a "$work/guide") == 755 ]] || fail "mode $(stat -c %a "$work/guide")"
stub_size=$(stat -c %s "$bin/selfdoc-stub")
cmp -s -n "$stub_size" "$bin/selfdoc-stub" "$work/guide" || fail "the output does not start with the stub"
expect 0 "$selfdoc" build "$src/examples/guide.sdoc" --doc-only -o "$work/guide.doc"
tail -c +"$((stub_size + 1))" "$work/guide" | cmp -s - "$work/guide.doc" ||
  fail "the document behind the stub differs from --doc-only"
expect 0 "$selfdoc" build "$src/examples/guide.sdoc" -o "$work/again" --stub "$work/guide"
cmp -s "$work/guide" "$work/again" || fail "a stub with a document attached was not cut to its image"

# A link stays a link and its target takes the program; a FIFO or a device takes the bytes and
# stays what it is. The reader of the FIFO and the writer each have a deadline, so a fault fails
# the test instead of hanging it.
mkdir "$work/real"
echo old >"$work/real/target"
ln -s real/target "$work/link"
expect 0 "$selfdoc" build "$src/examples/guide.sdoc" -o "$work/link"
[[ -L $work/link ]] || fail "the output link was replaced"
cmp -s "$work/guide" "$work/real/target" || fail "the link's target was not written"
ls -A "$work/real" | grep -q '^\.selfdoc-' && fail "a temporary file was left beside the target"
mkfifo "$work/fifo"
timeout 20 cat "$work/fifo" >"$work/from-fifo" &
reader=$!
expect 0 timeout 20 "$selfdoc" build "$src/examples/guide.sdoc" -o "$work/fifo"
wait "$reader" || fail "the FIFO's reader did not finish"
[[ -p $work/fifo ]] || fail "the FIFO was replaced"
cmp -s "$work/guide" "$work/from-fifo" || fail "the FIFO's reader did not get the program"
# A node like /dev/null made for the test, where the file system allows device nodes.
if mknod "$work/null" c 1 3 2>/dev/null && : >"$work/null" 2>/dev/null; then
  expect 0 "$selfdoc" build "$src/examples/guide.sdoc" -o "$work/null"
  [[ -c $work/null ]] || fail "the device node was replaced"
fi

expect 0 "$selfdoc" extract "$work/guide" -o "$work/guide.extracted.sdoc"
expect 0 "$selfdoc" build "$work/guide.extracted.sdoc" -o "$work/guide.rebuilt"
cmp -s "$work/guide" "$work/guide.rebuilt" || fail "the rebuilt program differs from the built one"

expect 0 "$selfdoc" dump "$work/guide"
grep -q 'ELF image' "$work/out" || fail "dump does not name the image"
grep -q 'introKey        2000' "$work/out" || fail "dump lacks the header"
grep -q 'frame=double' "$work/out" || fail "dump lacks flags by name"

for source in "$src"/examples/*.sdoc; do
  name=$(basename "$source" .sdoc)
  expect 0 "$selfdoc" build "$source" --doc-only -o "$work/$name.doc"
  expect 0 "$selfdoc" extract "$work/$name.doc" -o "$work/$name.extracted.sdoc"
  [[ -s $work/err ]] && fail "extract warned: $(cat "$work/err")"
  expect 0 "$selfdoc" build "$work/$name.extracted.sdoc" --doc-only -o "$work/$name.again.doc"
  cmp -s "$work/$name.doc" "$work/$name.again.doc" || fail "$name: build(extract(doc)) differs"
done

expect 0 "$bin/selfdoc-stub"
[[ $(cat "$work/out") == $'\n'*$'\nReadme error: no attached data.' ]] ||
  fail "no-document message: $(cat "$work/out")"

((failures == 0)) && echo "selfdoc_tool: all checks passed"
((failures == 0))

#!/usr/bin/env bash
# Documents for each target machine: --target picks the viewer (by default this machine's),
# dump names the image's machine, the document behind either viewer is the same bytes, --stub
# takes a viewer for either machine (and refuses one for another than --target names), an
# unknown target is bad usage that lists the targets, and the arm64 viewer maps on every page
# size of arm64 kernels.
set -u
source "$(dirname "$0")/base.bash"
src="${SELFDOC_SOURCE_DIR:?}"
selfdoc="$bin/selfdoc"
guide=$src/examples/guide.sdoc

# expect STATUS COMMAND...: runs the command, output in $work/out and $work/err.
expect() {
  local wanted=$1; shift
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  ((got == wanted)) || fail "'$*' exited $got, not $wanted: $(head -c 300 "$work/err")"
}
# document_of FILE STUB: the bytes of FILE behind the viewer STUB in front of it.
document_of() { tail -c +"$(($(stat -c %s "$2") + 1))" "$1"; }

declare -A machine=([x86_64]=x86-64 [aarch64]="ARM aarch64")
expect 0 "$selfdoc" build "$guide" --doc-only -o "$work/guide.doc"
for target in x86_64 aarch64; do
  stub=$bin/selfdoc-stub-$target
  # Static, unless it is a sanitizer build's own viewer for this machine.
  [[ $target == "$(uname -m)" && ${SELFDOC_STATIC_VIEWER:-1} == 0 ]] ||
    file -b "$stub" | grep -q "${machine[$target]}, .*statically linked" ||
    fail "$target viewer: $(file -b "$stub")"
  expect 0 "$selfdoc" build --target "$target" "$guide" -o "$work/guide-$target"
  cmp -s -n "$(stat -c %s "$stub")" "$stub" "$work/guide-$target" ||
    fail "$target: the output does not start with its viewer"
  document_of "$work/guide-$target" "$stub" | cmp -s - "$work/guide.doc" ||
    fail "$target: the document behind the viewer differs from --doc-only"
  expect 0 "$selfdoc" dump "$work/guide-$target"
  head -1 "$work/out" | grep -q ": ELF image for $target, document at offset" ||
    fail "$target dump: $(head -1 "$work/out")"
  # A built document is a viewer too, taken for either machine; --target must agree with it.
  expect 0 "$selfdoc" build "$guide" --stub "$work/guide-$target" -o "$work/again-$target"
  cmp -s "$work/again-$target" "$work/guide-$target" || fail "--stub $target: other bytes"
  expect 0 "$selfdoc" build "$guide" --stub "$stub" --target "$target" -o "$work/again-$target"
done
# The arm64 viewer maps on kernels with 4, 16 and 64 KiB pages: each segment is aligned for 64 KiB
# and lies at an address that matches its file offset modulo 64 KiB.
segments=0
while read -r offset address align; do
  ((segments++, align >= 65536 && (address - offset) % 65536 == 0)) ||
    fail "an arm64 segment at offset $offset, address $address, aligned $align"
done < <(readelf -lW "$bin/selfdoc-stub-aarch64" | awk '$1 == "LOAD" { print $2, $3, $NF }')
((segments)) || fail "no segments in the arm64 viewer"

expect 2 "$selfdoc" build "$guide" --stub "$bin/selfdoc-stub-aarch64" --target x86_64 -o "$work/x"
grep -qF "$bin/selfdoc-stub-aarch64: error: is the viewer for aarch64, not for x86_64" \
  "$work/err" || fail "mismatched --stub: $(cat "$work/err")"

expect 0 "$selfdoc" build "$guide" -o "$work/guide"
cmp -s "$work/guide" "$work/guide-$(uname -m)" || fail "the default target is not this machine"

for target in arm64 amd64 x86-64 ""; do
  expect 2 "$selfdoc" build "$guide" --target "$target" -o "$work/x"
  grep -qF "unknown target $target (the targets: x86_64, aarch64)" "$work/err" ||
    fail "--target '$target': $(cat "$work/err")"
done
expect 2 "$selfdoc" build "$guide" -o "$work/x" --target
[[ -e $work/x ]] && fail "a refused build left its output"

((failures == 0)) && echo "targets: all checks passed"
((failures == 0))

#!/usr/bin/env bash
# The installed tree and the Debian package on their own: install into a staging directory,
# move the tree elsewhere, and build the guide for every target and open it with nothing but
# that tree on the path (the tool must find the installed viewers from its own place); then make
# the package, check its metadata and file list, unpack it and build with the unpacked tool.
set -u
source "$(dirname "$0")/lib.bash"
bin=${SELFDOC_BIN:?}

targets=(x86_64 aarch64)
# The layout the install rules give under the /usr prefix the package uses.
wanted=(usr/bin/selfdoc "${targets[@]/#/usr/libexec/selfdoc/selfdoc-stub-}" usr/share/man/man1/selfdoc.1
        usr/share/man/man1/selfdoc-stub.1 usr/share/doc/selfdoc/format.md
        usr/share/doc/selfdoc/architecture.md usr/share/doc/selfdoc/README.md
        usr/share/doc/selfdoc/copyright usr/share/doc/selfdoc/examples/guide.sdoc)

DESTDIR="$work/stage" cmake --install "$bin" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "cmake --install failed"; exit 1; }
for f in "${wanted[@]}"; do [[ -f $work/stage/$f ]] || fail "not installed: $f"; done
compgen -G "$work/stage/usr/bin/selfdoc-stub*" >/dev/null && fail "a viewer is installed beside the tool"
grep -q '@PROJECT_VERSION@' "$work/stage/usr/share/man/man1/selfdoc.1" &&
  fail "the installed man page is the unfilled template"

mkdir -p "$work/elsewhere"
mv "$work/stage/usr" "$work/elsewhere/tree"
tree=$work/elsewhere/tree
mkdir "$work/run"
cd "$work/run" || exit 1
path_only="$tree/bin:/usr/bin:/bin"

# builds_with TOOL_TREE: selfdoc from TOOL_TREE, found on the path, builds the installed guide
# for each target in front of that tree's viewer for it, and reads it back; without --target it
# builds for this machine.
builds_with() {
  local root=$1 target stub
  tree_selfdoc() { env PATH="$root/bin:/usr/bin:/bin" selfdoc "$@"; }
  for target in "${targets[@]}"; do
    stub=$root/libexec/selfdoc/selfdoc-stub-$target
    tree_selfdoc build --target "$target" "$root/share/doc/selfdoc/examples/guide.sdoc" \
      -o "guide-$target" 2>"$work/err" || { fail "$root: build failed: $(cat "$work/err")"; return; }
    cmp -s -n "$(stat -c %s "$stub")" "$stub" "guide-$target" ||
      fail "$root: the $target output lacks the viewer"
    tree_selfdoc dump "guide-$target" >"$work/dump" 2>&1 ||
      fail "$root: dump failed: $(cat "$work/dump")"
    grep -q "ELF image for $target" "$work/dump" || fail "$root: dump names no $target image"
    grep -q 'selfdoc · the User Guide' "$work/dump" || fail "$root: dump lacks the title"
  done
  tree_selfdoc build "$root/share/doc/selfdoc/examples/guide.sdoc" -o guide 2>"$work/err" ||
    { fail "$root: build failed: $(cat "$work/err")"; return; }
  cmp -s guide "guide-$(uname -m)" || fail "$root: the default build is not for this machine"
}
builds_with "$tree"

# The built file opens: its title row and intro appear (the tmux server ends it).
new_session v "cd $work/run && env -i PATH=$path_only TERM=xterm-256color ./guide"
wait_for pane_has "selfdoc · the User Guide" || { fail "no title row"; pane; }
wait_for pane_has "Welcome to selfdoc" || { fail "no intro"; pane; }

cpack -G DEB --config "$bin/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; finish install; }
deb=$(echo "$work"/pkg/selfdoc_*.deb)
[[ -f $deb ]] || { fail "no package in $work/pkg"; finish install; }
dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\./||' >"$work/contents"
# The files, directories left out, are exactly the wanted ones.
grep -v '/$' "$work/contents" | sort >"$work/files"
printf '%s\n' "${wanted[@]}" | sort | diff - "$work/files" >"$work/diff" ||
  fail "package files (< missing, > not expected): $(cat "$work/diff")"
depends=$(dpkg-deb --field "$deb" Depends)
[[ $depends == *libc6* && $depends == *libstdc++6* ]] || fail "Depends: $depends"
[[ -n $(dpkg-deb --field "$deb" Description | sed -n 2p) ]] || fail "no long description"

dpkg-deb -x "$deb" "$work/unpacked"
grep -q '^License: MIT$' "$work/unpacked/usr/share/doc/selfdoc/copyright" ||
  fail "the copyright file names no licence"
for program in usr/bin/selfdoc "${targets[@]/#/usr/libexec/selfdoc/selfdoc-stub-}"; do
  file "$work/unpacked/$program" | grep -q ', stripped' || fail "not stripped: $program"
done
builds_with "$work/unpacked/usr"

finish install

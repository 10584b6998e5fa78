#!/usr/bin/env bash
# Runs the named test cases of a GoogleTest program as an unprivileged user: the cases that
# check what permissions refuse skip when run as root, whom permissions do not stop, and CI
# runs as root. So, as root, it runs them through setpriv as uid and gid 65534 (nobody), with
# no groups, no capabilities and no way to gain privileges, in a fresh directory under /tmp.
# Where that user cannot run the program in place (a build tree under /root), a copy in that
# directory runs. Every case named must run and pass; none may skip. Not run as root, it exits
# 77 (skipped): the ordinary run of the program has run the cases unprivileged.
# Usage: unprivileged.sh PROGRAM CASE...
set -euo pipefail
program=$(realpath "$1")
shift
if ((EUID != 0)); then
  echo "not root: the ordinary test run has run $* unprivileged"
  exit 77
fi
if ! command -v setpriv >/dev/null; then
  echo "setpriv (util-linux) is missing: scripts/install-deps.sh installs it"
  exit 1
fi
unprivileged() {
  setpriv --reuid=65534 --regid=65534 --clear-groups --inh-caps=-all --no-new-privs -- "$@"
}
work=$(mktemp -d /tmp/selfdoc-unprivileged-XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
run=$program
if ! unprivileged test -r "$program" -a -x "$program"; then
  run=$work/${program##*/}
  cp "$program" "$run"
  chmod 0755 "$run"
fi
filter=$(IFS=:; echo "$*")
status=0
output=$(cd "$work" && unprivileged "$run" --gtest_filter="$filter" 2>&1) || status=$?
echo "$output"
((status == 0)) || exit 1
if grep -qF '[  SKIPPED ]' <<<"$output"; then
  echo "a case skipped as uid 65534"
  exit 1
fi
for name in "$@"; do
  if ! grep -qF "[       OK ] $name (" <<<"$output"; then
    echo "$name did not run and pass as uid 65534"
    exit 1
  fi
done

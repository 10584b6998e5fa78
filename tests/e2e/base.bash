# Shared by every end-to-end test, those without a terminal too: the binaries' folder, a work
# directory removed when the test ends, and failure counting.
bin=${SELFDOC_BIN:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

#!/usr/bin/env bash
# What the selfdoc command line says when things go wrong: the exact standard error and exit
# status of each invocation below (usage faults, unreadable inputs, bad sources, damaged
# documents, outputs that are inputs, stubs that are no viewer, failed writes), one table row
# each; no row may change an input, a link or a device node.
set -u
source "$(dirname "$0")/base.bash"
selfdoc="$bin/selfdoc"
cd "$work" || exit 1

# poke FILE OFFSET: sets the byte at OFFSET of FILE to 1.
poke() { printf '\x01' | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }

printf '@document Good\n@topic One\nfirst\n@topic Two\nsecond\n' >good.sdoc
printf '@document Bad\n@topic T {print}\nfine\n\\q here\n' >bad.sdoc
printf '@document D\n@topic T {print bold}\n' >option.sdoc
printf '@document D\n@menu M\n@topic T\n' >open.sdoc
printf '@topic T\n' >nodoc.sdoc
# source NAME LINES: NAME.sdoc, a @document line and then LINES.
source() { printf '@document D\n%b' "$2" >"$1.sdoc"; }
source brace '@topic A {print\n'
source after '@topic A {print} save\n'
source directive '@chapter One\n'
source number '@topic A {text=red}\n'
source range '@topic A {framecolour=0x100}\n'
source lines '@topic A {lines=-1}\n'
source twice '@topic A {width=5 width=6}\n'
source accents '@topic \xc3\x81rbol\n\xe2\x80\x9cs\xc3\xad\xe2\x80\x9d \xe2\x80\x93 5 \xe2\x82\xac\n'
source emoji '@topic T\n\xf0\x9f\x98\x80\n'
source several '@topic T\n\xf0\x9f\x98\x80 \xe4\xb8\xad\n\xf0\x9f\x98\x80\n'
source wide "@topic T\n$(printf '%075d' 0)\n"
source narrow '@topic T {width=0}\nx\n'
# An error after more than a block of texts has been written out.
{
  printf '@document Late\n'
  for i in $(seq 400); do
    printf '@topic T%d\n' "$i"
    yes 'filler text, enough of it to fill blocks' | head -n 100
  done
  printf '@topic Last\nbad \\q\n'
} >late.sdoc
"$selfdoc" build good.sdoc --doc-only -o good.doc || fail "cannot build the fixture"
cp good.doc reserved.doc
poke reserved.doc 120                              # the header's character table key
poke reserved.doc 152                              # record 0's reserved field
head -c 200 good.doc >cut.doc                      # inside record 0
head -c $((132 + 2 * 76 + 3)) good.doc >short.doc  # 3 bytes into the first text
head -c 100 good.doc >header.doc                   # a header cut short
mkdir outdir
cp "$bin/selfdoc-stub" stub
ln good.sdoc hard.sdoc
ln -s good.sdoc soft.sdoc
ln -s nowhere dangling
"$selfdoc" --help >help.txt

# The inputs, links and device nodes as they are before any row runs.
state() {
  md5sum good.sdoc good.doc stub
  stat -c '%n %F %i %t:%T' good.sdoc hard.sdoc soft.sdoc dangling outdir /dev/null /dev/full
  readlink soft.sdoc dangling
}
state >state.before
untouched() { state | cmp -s - state.before || fail "selfdoc $1 changed a file it must not"; }

# usage COMMAND MESSAGE [PLACE]: a usage error, which points to the command's help.
usage() { printf "selfdoc: %serror: %s; see 'selfdoc %s--help'" "${3:+$3: }" "$2" "${1:+$1 }"; }
missing="No such file or directory"

# check STATUS STDERR ARGS...: selfdoc ARGS exits with STATUS and writes exactly the lines of
# STDERR there, each ending in a line feed. Standard output goes to $to (default: a file).
check() {
  local wanted_status=$1 wanted_err=$2
  shift 2
  "$selfdoc" "$@" >"${to:-out}" 2>err
  local status=$?
  local err
  err=$(cat err; echo .)
  err=${err%.}
  untouched "$*"
  ((status == wanted_status)) || fail "selfdoc $*: exit status $status, not $wanted_status"
  wanted_err=${wanted_err:+$wanted_err$'\n'}
  [[ $err == "$wanted_err" ]] || fail "selfdoc $*: stderr
$err
--- not ---
$wanted_err"
}

check 2 "$(cat help.txt)"
check 2 "$(usage "" "unknown command frobnicate")" frobnicate
check 2 "$(usage build "build takes one SOURCE")" build -o x
check 2 "$(usage build "build takes one SOURCE")" build a b -o x
check 2 "$(usage build "build needs -o OUT")" build good.sdoc
check 2 "$(usage build "-o needs a value")" build good.sdoc -o
check 2 "$(usage build "--stub needs a value")" build good.sdoc -o x --stub
check 2 "$(usage build "unknown option --fast")" build --fast good.sdoc -o x
check 2 "$(usage view "view takes FILE and an optional S")" view
check 2 "$(usage view "view takes FILE and an optional S")" view a -S c
check 2 "$(usage dump "dump takes one FILE")" dump
check 2 "$(usage dump "unknown option -o")" dump good.doc -o x
check 2 "$(usage extract "extract needs -o SOURCE")" extract good.doc
check 2 "$(usage extract "extract takes one FILE")" extract -o x
check 2 "$(usage extract "unknown option --stub")" extract good.doc -o x --stub s
check 2 "$(usage export "export needs one of --text, --html and --markdown")" export good.doc
check 2 "$(usage export "export needs one of --text, --html and --markdown")" \
  export good.doc --text --html
check 2 "$(usage export "export takes one FILE")" export --text
check 2 "$(usage export "unknown option --doc-only")" export good.doc --text --doc-only

check 1 "selfdoc: missing: error: $missing" view missing -S
check 1 "selfdoc: missing.sdoc: error: $missing" build missing.sdoc -o x
check 1 'selfdoc: bad.sdoc:4:1: error: unknown escape \q' build bad.sdoc -o x
check 1 'selfdoc: option.sdoc:2:17: error: unknown option "bold"' build option.sdoc -o x
check 1 "selfdoc: open.sdoc:2:1: error: @menu without @end" build open.sdoc -o x
check 1 "selfdoc: nodoc.sdoc:1:1: error: the source has no @document line" build nodoc.sdoc -o x
brace='selfdoc: brace.sdoc:2:10: error: unclosed {: the options end with } (a title writes { as \x7B)'
check 1 "$brace" build brace.sdoc -o x
check 1 "selfdoc: after.sdoc:2:18: error: text after the options: their } ends the line" \
  build after.sdoc -o x
check 1 "selfdoc: directive.sdoc:2:1: error: unknown directive @chapter" build directive.sdoc -o x
check 1 'selfdoc: number.sdoc:2:11: error: option text takes a number, not "red"' \
  build number.sdoc -o x
check 1 "selfdoc: range.sdoc:2:11: error: option framecolour must lie between 0 and 255" \
  build range.sdoc -o x
check 1 "selfdoc: lines.sdoc:2:11: error: option lines must lie between 0 and 65535" \
  build lines.sdoc -o x
check 1 "selfdoc: twice.sdoc:2:19: error: option width given twice" build twice.sdoc -o x
# Characters code page 437 lacks go into the document's own table, and come back out.
check 0 "" build accents.sdoc --doc-only -o accents.doc
"$selfdoc" extract accents.doc -o - >accents.back 2>&1
printf '@document D\n\n@topic \xc3\x81rbol\n\xe2\x80\x9cs\xc3\xad\xe2\x80\x9d \xe2\x80\x93 5 \xe2\x82\xac\n' |
  cmp -s - accents.back || fail "the document holds $(cat accents.back)"
two="takes two cells, and a document's characters take one"
check 1 "selfdoc: emoji.sdoc:3:1: error: '😀' (U+1F600) $two; --transliterate writes it as ?" \
  build emoji.sdoc -o x
check 0 "selfdoc: emoji.sdoc:3:1: warning: '😀' (U+1F600) $two; written as ?" \
  build emoji.sdoc --doc-only -o emoji.doc --transliterate
# Every character no document holds, in one run: each kind once, the last error last.
check 1 "selfdoc: several.sdoc:3:1: error: '😀' (U+1F600) $two here and 1 more times; \
--transliterate writes it as ?
selfdoc: several.sdoc:3:3: error: '中' (U+4E2D) $two; --transliterate writes it as ?" \
  build several.sdoc -o x
check 0 "selfdoc: wide.sdoc:3: warning: a text line 75 columns wide; its entry window shows 74 and \
scrolls sideways for the rest" build wide.sdoc -o x
check 0 "selfdoc: narrow.sdoc:2:11: warning: width=0 leaves the text no room; the viewer opens its \
least window instead" build narrow.sdoc -o x
# A failed build leaves the file it would have replaced as it was.
cp good.doc kept.doc
check 1 "$brace" build brace.sdoc --doc-only -o kept.doc
cmp -s good.doc kept.doc || fail "a failed build changed kept.doc"
check 1 'selfdoc: late.sdoc:40403:5: error: unknown escape \q' \
  build late.sdoc --doc-only -o kept.doc
cmp -s good.doc kept.doc || fail "a build failed late changed kept.doc"
[[ -z $(find . -name '.selfdoc-*') ]] || fail "a failed build left a temporary file"
# The source's faults and warnings come before those of the stub and the output.
wide="selfdoc: wide.sdoc:3: warning: a text line 75 columns wide; its entry window shows 74 and \
scrolls sideways for the rest"
check 1 'selfdoc: bad.sdoc:4:1: error: unknown escape \q' build bad.sdoc -o outdir --stub nostub
check 1 "$wide
selfdoc: nostub: error: $missing (give the viewer with --stub PATH)" \
  build wide.sdoc -o outdir --stub nostub
check 1 "$wide
selfdoc: outdir: error: is a directory" build wide.sdoc -o outdir
check 1 "selfdoc: nostub: error: $missing (give the viewer with --stub PATH)" \
  build good.sdoc -o x --stub nostub
notstub="not a selfdoc viewer (a stub is selfdoc-stub or a file built with it)"
check 2 "$(usage build "$notstub" good.sdoc)" build good.sdoc -o x --stub good.sdoc
check 2 "$(usage build "$notstub" /bin/ls)" build good.sdoc -o x --stub /bin/ls
check 2 "$(usage build "$notstub" "$selfdoc")" build good.sdoc -o x --stub "$selfdoc"
check 2 "$(usage build "is the same file as the source good.sdoc" good.sdoc)" \
  build good.sdoc -o good.sdoc
check 2 "$(usage build "is the same file as the source good.sdoc" ./good.sdoc)" \
  build good.sdoc -o ./good.sdoc
check 2 "$(usage build "is the same file as the source good.sdoc" hard.sdoc)" \
  build good.sdoc -o hard.sdoc
check 2 "$(usage build "is the same file as the source $PWD/good.sdoc" soft.sdoc)" \
  build "$PWD/good.sdoc" -o soft.sdoc
check 2 "$(usage build "is the same file as the stub ./stub" stub)" \
  build good.sdoc -o stub --stub ./stub
check 2 "$(usage extract "is the same file as the document ./good.doc" good.doc)" \
  extract ./good.doc -o good.doc
check 1 "selfdoc: outdir: error: is a directory" build good.sdoc -o outdir
check 1 "selfdoc: outdir/: error: is a directory" build good.sdoc -o outdir/
check 1 "selfdoc: good.doc/: error: Not a directory" build good.sdoc -o good.doc/
check 1 "selfdoc: no/dir/x: error: $missing" build good.sdoc -o no/dir/x
check 1 "selfdoc: dangling: error: a symbolic link to a file that does not exist" \
  build good.sdoc -o dangling
check 1 "selfdoc: /dev/full: error: No space left on device" build good.sdoc -o /dev/full
check 1 "selfdoc: /dev/full: error: No space left on device" extract good.doc -o /dev/full
check 1 "selfdoc: missing: error: $missing" dump missing
check 1 "selfdoc: bad.sdoc: error: no selfdoc document in this file" dump bad.sdoc
check 1 "selfdoc: bad.sdoc: error: no selfdoc document in this file" view bad.sdoc
check 1 "selfdoc: stub: error: no selfdoc document in this file" view stub S
check 1 "selfdoc: header.doc: error: no selfdoc document in this file" view header.doc
check 1 "selfdoc: bad.sdoc: error: no selfdoc document in this file" export bad.sdoc --text
check 1 "selfdoc: missing: error: $missing" export missing --html
check 1 "selfdoc: outdir/: error: is a directory" extract good.doc -o outdir/

check 0 "" build good.sdoc -o x
check 0 "" build good.sdoc -o /dev/null
check 0 "" extract good.doc -o -
to=/dev/full check 1 "selfdoc: standard output: error: No space left on device" \
  extract good.doc -o - >/dev/full
check 0 "selfdoc: cut.doc: warning: the file ends inside record 0 of 2" dump cut.doc
check 0 "selfdoc: short.doc: warning: the text of record 0 is cut short by 3 bytes
selfdoc: short.doc: warning: the text of record 1 is cut short by 7 bytes" dump short.doc
check 0 "selfdoc: reserved.doc: warning: header: character table key 1 names no table; dropped
selfdoc: reserved.doc: warning: record 0: reserved field dropped" extract reserved.doc -o back.sdoc
check 1 "selfdoc: short.doc: warning: the text of record 0 is cut short by 3 bytes
selfdoc: short.doc: warning: the text of record 1 is cut short by 7 bytes
selfdoc: outdir: error: is a directory" extract short.doc -o outdir

# on_terminal SETTING... -- ARGS...: what selfdoc ARGS writes to standard error when that is a
# terminal, in an environment with the settings (NAME=VALUE) and without NO_COLOR otherwise.
on_terminal() {
  python3 - "$selfdoc" "$@" <<'PY'
import os, pty, subprocess, sys
args = sys.argv[2:]
cut = args.index("--")
env = {k: v for k, v in os.environ.items() if k not in ("NO_COLOR", "TERM")}
env.update(setting.split("=", 1) for setting in args[:cut])
master, slave = pty.openpty()
subprocess.run([sys.argv[1]] + args[cut + 1:], stdin=subprocess.DEVNULL,
               stdout=subprocess.DEVNULL, stderr=slave, env=env, timeout=60)
os.close(slave)
written = b""
while True:
    try:
        chunk = os.read(master, 4096)
    except OSError:  # the terminal's other side is closed and everything has been read
        break
    if not chunk:
        break
    written += chunk
sys.stdout.write(written.decode().replace("\r\n", "\n"))
PY
}
# On a terminal the messages have a compiler's colours: the place bold (the program's name
# where there is none), error: bold red, warning: bold magenta; the error last.
source late_fault "@topic T\n$(printf '%075d' 0)\n@topic U\n\\\\q\n"
wide="a text line 75 columns wide; its entry window shows 74 and scrolls sideways for the rest"
bold=$'\e[01m\e[K' red=$'\e[01;31m\e[K' magenta=$'\e[01;35m\e[K' plain=$'\e[m\e[K'
coloured="selfdoc: ${bold}late_fault.sdoc:3:${plain} ${magenta}warning: ${plain}$wide
selfdoc: ${bold}late_fault.sdoc:5:1:${plain} ${red}error: ${plain}unknown escape \\q
${bold}selfdoc:${plain} ${red}error: ${plain}unknown command frobnicate; see 'selfdoc --help'"
plain_lines="selfdoc: late_fault.sdoc:3: warning: $wide
selfdoc: late_fault.sdoc:5:1: error: unknown escape \\q
selfdoc: error: unknown command frobnicate; see 'selfdoc --help'"
for settings in "TERM=xterm-256color" "TERM=linux" "TERM=xterm NO_COLOR=1" "TERM=dumb" ""; do
  # shellcheck disable=SC2086 # the settings are words
  shown=$(on_terminal $settings -- build late_fault.sdoc -o x; on_terminal $settings -- frobnicate)
  wanted=$plain_lines
  [[ $settings == TERM=xterm-256color || $settings == TERM=linux ]] && wanted=$coloured
  [[ $shown == "$wanted" ]] || fail "on a terminal with ${settings:-no TERM}: $(cat -v <<<"$shown")"
done
check 1 "${plain_lines%$'\n'*}" build late_fault.sdoc -o x

((failures == 0)) && echo "selfdoc_messages: all checks passed"
((failures == 0))

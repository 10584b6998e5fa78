#!/usr/bin/env bash
# selfdoc export --html and --markdown of the guide and of a hostile document: the page is valid
# HTML by Debian's tidy, holds every topic and menu title as a heading, and lets no entry text
# or title through as markup; exactly one form must be named.
set -u
source "$(dirname "$0")/base.bash"
src="${SELFDOC_SOURCE_DIR:?}"
selfdoc="$bin/selfdoc"

"$selfdoc" build "$src/examples/guide.sdoc" -o "$work/guide" || fail "build the guide"
"$selfdoc" export "$work/guide" --html -o "$work/guide.html" || fail "export --html: exit $?"
"$selfdoc" export "$work/guide" --markdown >"$work/guide.md" || fail "export --markdown: exit $?"

# tidy -e -q: exit 0 for no errors and no warnings.
if command -v tidy >/dev/null; then
  tidy -e -q "$work/guide.html" >"$work/tidy.out" 2>&1 || fail "tidy: $(head -c 600 "$work/tidy.out")"
else
  fail "tidy is missing (scripts/install-deps.sh installs it)"
fi

# The titles of the source's topics and menus, against the page's section headings and the
# Markdown's headings.
python3 - "$src/examples/guide.sdoc" "$work/guide.html" "$work/guide.md" <<'PY' || fail "titles"
import html.parser, re, sys
source, page, markdown = (open(p, encoding="utf-8").read() for p in sys.argv[1:])
titles = [re.sub(r"\s*\{[^}]*\}\s*$", "", m) for m in
          re.findall(r"^@(?:topic|menu) (.*)$", source, re.M)]
assert titles, "no titles in the source"

class Headings(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.inside, self.found = False, []
    def handle_starttag(self, tag, attrs):
        if tag in ("h2", "h3", "h4", "h5", "h6"):
            self.inside = True
            self.found.append("")
    def handle_endtag(self, tag):
        self.inside = False
    def handle_data(self, data):
        if self.inside:
            self.found[-1] += data

parser = Headings()
parser.feed(page)
missing = [t for t in titles if t not in parser.found]
assert not missing, f"not in the page: {missing}"
md = [re.sub(r"\\(.)", r"\1", h) for h in re.findall(r"^#{2,6} (.*)$", markdown, re.M)]
missing = [t for t in titles if t not in md]
assert not missing, f"not in the Markdown: {missing}"
PY

cat >"$work/hostile.sdoc" <<'SOURCE'
@document </title><script>alert(1)</script>
@intro
</pre><script>alert(2)</script>
@topic <img src=x onerror=alert(3)> "quoted" 'single' & more
</pre><script>alert(4)</script>
\h</span></section>\h <!-- --> ]]>
@menu ``` fence
@topic Inside
```
</code>
```
@end
SOURCE
"$selfdoc" build "$work/hostile.sdoc" -o "$work/hostile" || fail "build the hostile document"
"$selfdoc" export "$work/hostile" --html -o "$work/hostile.html" || fail "export hostile --html"
[[ $(grep -o '<script' "$work/hostile.html" | wc -l) == 1 ]] || fail "hostile: a script got in"
grep -q '<img' "$work/hostile.html" && fail "hostile: an element got in"
grep -q '&lt;/pre&gt;&lt;script&gt;alert(4)&lt;/script&gt;' "$work/hostile.html" ||
  fail "hostile: the entry text is not there escaped"
if command -v tidy >/dev/null; then
  tidy -e -q "$work/hostile.html" >"$work/tidy.out" 2>&1 ||
    fail "tidy, hostile: $(head -c 600 "$work/tidy.out")"
fi
"$selfdoc" export "$work/hostile" --markdown >"$work/hostile.md" || fail "export hostile --md"
grep -qx '````selfdoc' "$work/hostile.md" || fail "hostile: the fence is not longer than the text's"

# Markdown builds back: the same document, byte for byte, and the same Markdown when exported
# again, which says nothing is left out. round_trip NAME: NAME.md from $work/NAME, built back as
# NAME.back.
round_trip() {
  "$selfdoc" export "$work/$1" --markdown -o "$work/$1.md" || fail "$1: export --markdown"
  "$selfdoc" build "$work/$1.md" --doc-only -o "$work/$1.back" 2>"$work/$1.err" ||
    fail "$1: the export does not build: $(head -c 600 "$work/$1.err")"
  "$selfdoc" export "$work/$1.back" --markdown -o "$work/$1.again.md" || fail "$1: export again"
  cmp -s "$work/$1.md" "$work/$1.again.md" || fail "$1: the second export differs"
  "$selfdoc" extract "$work/$1" -o "$work/$1.sdoc" && "$selfdoc" extract "$work/$1.back" -o "$work/$1.back.sdoc" ||
    fail "$1: extract"
  diff "$work/$1.sdoc" "$work/$1.back.sdoc" >"$work/diff" || fail "$1: $(head -c 600 "$work/diff")"
  cmp -s "$work/$1" "$work/$1.back" || fail "$1: the document built back differs"
  grep -q '^<!-- not in this form' "$work/$1.md" && fail "$1: the export leaves something out"
}
# Every option, a status line and edit help, colours, marks, backticks, Markdown look-alikes,
# and menus five deep, which take the "#" headings (the title goes into front matter).
cat >"$work/table.src.sdoc" <<'SOURCE'
@document Round trip {menu=Table\x20of\x20contents}
@colour 0x171E
@intro Hello -> there {print frame=block text=0x1E}
Intro with \hmarks\h and \cBcolour\c@.
@status {text=0x70}
 \hEsc\h back --> \hF10\h options
@@at line
@edithelp Edit {frame=blank text=0x1F}
@@edit help <!-- -->
```
@topic Every option {print save edit frame=double text=0x2F framecolour=0x4E zoom fullright shadow width=60}
Text.
@topic Whole frame word {frame=blank frameattr=0x0F40 lines=9}
x
@topic Backticks
a ``` b ```` c
`x`
@topic Looks like Markdown
# not a heading
- not a list *not emphasis* <b>no</b> <!-- no --> -->
    indented
@@at line
\x7F, a \r\xB0\r tab\there and a trailing \x20
@topic No line feed
end\
@topic Empty lines at the end
x\n\n
@menu One {save}
@topic A
a
@menu Two
@menu Three
@menu Four {edit}
@menu Five
@topic Deep
deep
@end
@end
@end
@end
@topic Back
b
@end
@topic Last
l
SOURCE
"$selfdoc" build "$work/table.src.sdoc" --doc-only -o "$work/table" 2>"$work/err" || fail "build table"
round_trip table
"$selfdoc" build "$src/examples/guide.sdoc" --doc-only -o "$work/guide.doc" || fail "build guide"
round_trip guide.doc
# What the form cannot say it names: each source, then the words of the comment.
while IFS='|' read -r source said; do
  printf '%b' "$source" >"$work/lost.sdoc"
  "$selfdoc" build "$work/lost.sdoc" --doc-only -o "$work/lost" || fail "build $source"
  "$selfdoc" export "$work/lost" --markdown | grep -q "^<!-- not in this form: $said" ||
    fail "$source: the export does not say it leaves out $said"
done <<'CASES'
@document D\n@menu 1\n@menu 2\n@menu 3\n@menu 4\n@menu 5\n@menu 6\n@topic T\nt\n@end\n@end\n@end\n@end\n@end\n@end\n|submenus deeper than six heading levels
@document D\n@topic Two  blanks\nx\n|display marks, control bytes and runs of blanks in titles
@document D\n@menu M\nown text\n@topic T\nt\n@end\n|the texts of submenus' items
@document D\n@status S\ns\n|the status line's title
@document D\n@menu M\n@end\n|submenus without entries
@document D\n@topic A\na\n@intro\ni\n|the records' order, keys and reserved fields
@document D\n@topic A {key=7}\na\n@topic B\nb\n|the records' order, keys and reserved fields
CASES

for options in "" "--text --html" "--html --html" "--markdown --text" "--pdf"; do
  # shellcheck disable=SC2086  # the options are words
  "$selfdoc" export "$work/guide" $options >/dev/null 2>"$work/err"
  [[ $? == 2 ]] || fail "export $options: not a usage error"
done
"$selfdoc" export --help | grep -q -- "--markdown" || fail "export --help lacks --markdown"

((failures == 0)) && echo "export forms: ok"
exit $((failures > 0))

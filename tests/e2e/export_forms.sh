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

for options in "" "--text --html" "--html --html" "--markdown --text" "--pdf"; do
  # shellcheck disable=SC2086  # the options are words
  "$selfdoc" export "$work/guide" $options >/dev/null 2>"$work/err"
  [[ $? == 2 ]] || fail "export $options: not a usage error"
done
"$selfdoc" export --help | grep -q -- "--markdown" || fail "export --help lacks --markdown"

((failures == 0)) && echo "export forms: ok"
exit $((failures > 0))

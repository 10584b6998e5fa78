#!/usr/bin/env bash
# The HTML page in a real browser: a small generated document and the guide are exported (the
# generated one warns once of the colours it chose that read poorly, the guide not at all), pass
# tidy, and html_browser.py reads them in headless Chromium.
set -u
source "$(dirname "$0")/base.bash"
src="${SELFDOC_SOURCE_DIR:?}"
selfdoc="$bin/selfdoc"
# Debian's python3-selenium is a module of Debian's Python, which may not be the first on PATH.
python=/usr/bin/python3
for tool in tidy chromium chromedriver; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done
"$python" -c 'import selenium' 2>/dev/null || fail "python3-selenium is missing (scripts/install-deps.sh)"
((failures == 0)) || exit 1

# Topics with words to find, in a submenu and one within it; a line wider than any screen;
# one topic in colours of its own that read poorly and one whose marks make another such pair.
cat >"$work/fruit.sdoc" <<'SOURCE'
@document Fruit & words
@intro
A short intro.
@topic Apples
Apples and pears grow on trees.
@topic Plums {text=0x79}
Plums in light blue on grey.
@menu Orchard
@topic Pears
A pear is not an apple.
@topic Quinces
Quince jelly and a café crème.
@menu Deeper
@topic Figs
Figs: one line far wider than any window, so that it has to scroll inside its own block: ................................................................................................................................................ the end.
@end
@end
@topic Cherries
Cherries, \cAblue on blue\c@ and back.
SOURCE
"$selfdoc" build "$work/fruit.sdoc" -o "$work/fruit" 2>/dev/null || fail "build the fruit document"
"$selfdoc" build "$src/examples/guide.sdoc" -o "$work/guide" || fail "build the guide"
for doc in fruit guide; do
  "$selfdoc" export "$work/$doc" --html -o "$work/$doc.html" 2>"$work/$doc.err" ||
    fail "export $doc: exit $?"
  tidy -e -q "$work/$doc.html" >"$work/tidy.out" 2>&1 ||
    fail "tidy, $doc: $(head -c 600 "$work/tidy.out")"
done
[[ ! -s $work/guide.err ]] || fail "the guide's export warns: $(cat "$work/guide.err")"
[[ $(wc -l <"$work/fruit.err") == 1 ]] && grep -q 'topic "Plums": light blue on light grey' \
  "$work/fruit.err" && grep -q '(1 more pair of colours falls short)' "$work/fruit.err" ||
  fail "the fruit document's export does not warn once of its colours: $(cat "$work/fruit.err")"
((failures == 0)) || exit 1

"$python" "$(dirname "$0")/html_browser.py" "$work/fruit.html" "$work/guide.html" "$work" ||
  fail "in the browser"
((failures == 0)) && echo "html in a browser: ok"
exit $((failures > 0))

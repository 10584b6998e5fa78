"""The exported HTML page in headless Chromium, driven through chromedriver: the search box
filters the sections and the menus, counts and says when nothing matches, Enter goes to the first
match and Esc clears; the keyboard order and the focus rings; the page at desktop and phone widths
and at a larger font; the contrast of every colour pair shown, light and dark; no script error;
and with scripts off, no box and every section and link working.

Usage: html_browser.py FRUIT.html GUIDE.html WORK_DIR (html_browser.sh makes them). One browser
start for the whole run; every wait polls for a state with a deadline."""

import os
import re
import shutil
import sys
import time
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

FRUIT, GUIDE, WORK = sys.argv[1:4]
failures = 0


def fail(message):
    global failures
    failures += 1
    print("FAIL:", message)


def check(ok, message):
    if not ok:
        fail(message)
    return ok


def until(probe, want, what, seconds=10):
    """Polls probe() until it returns want; a failure names what and the last value."""
    deadline = time.monotonic() + seconds
    while True:
        got = probe()
        if got == want or time.monotonic() > deadline:
            return check(got == want, f"{what}: got {got!r}, want {want!r}")
        time.sleep(0.02)


def start_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    arguments = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + os.path.join(WORK, "profile")]
    if os.geteuid() == 0:
        arguments.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
    for argument in arguments:
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    service = Service(executable_path=shutil.which("chromedriver"),
                      log_path=os.path.join(WORK, "chromedriver.log"))
    driver = webdriver.Chrome(service=service, options=options)
    driver.set_page_load_timeout(30)
    driver.set_script_timeout(10)
    return driver


# What the reader sees: the titles of the visible topic sections and menu links, the status line,
# and the links whose section is hidden (or sections whose link is), which must never be.
STATE = """
const shown = e => e.checkVisibility();
const title = s => s.querySelector('h2, h3, h4, h5, h6').textContent;
const links = [...document.querySelectorAll('nav a')];
const mismatched = links.filter(a => shown(a) !== shown(document.getElementById(a.hash.slice(1))));
const status = document.getElementById('search-status');
return {
  topics: [...document.querySelectorAll('section.entry')].filter(shown).map(title),
  links: links.filter(shown).map(a => a.textContent),
  status: status ? status.textContent : null,
  mismatched: mismatched.map(a => a.textContent),
};
"""


def state(driver):
    return driver.execute_script(STATE)


def focused(driver):
    return driver.execute_script("""
const e = document.activeElement;
return e.id === 'search' ? '#search' : e.closest('nav') ? 'link ' + e.textContent : e.tagName;
""")


def open_page(driver, path):
    driver.get("file://" + urllib.parse.quote(path))
    until(lambda: driver.execute_script("return document.readyState"), "complete", path)


def search(driver, words):
    """Clears the box with Esc, then types the words."""
    box = driver.find_element(By.ID, "search")
    box.send_keys(Keys.ESCAPE)
    until(lambda: box.get_attribute("value"), "", "Esc clears the box")
    if words:
        box.send_keys(words)
    return box


def check_console(driver, page):
    errors = [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"]
    check(not errors, f"{page}: errors in the console: {errors}")


def check_search(driver, page, words, topics, links, status):
    search(driver, words)
    until(lambda: state(driver),
          {"topics": topics, "links": links, "status": status, "mismatched": []},
          f"{page}: after typing {words!r}")


def check_keyboard(driver, page, start_from_box, wanted):
    """Tab from the top of the page (or from the box) visits wanted in order, each with a focus
    ring that shows against the page."""
    if not start_from_box:
        driver.execute_script("document.activeElement.blur(); window.scrollTo(0, 0)")
    order = []
    for _ in wanted:
        ActionChains(driver).send_keys(Keys.TAB).perform()
        order.append(focused(driver))
        ring = driver.execute_script("""
const s = getComputedStyle(document.activeElement);
return [s.outlineStyle, parseFloat(s.outlineWidth), s.outlineColor,
        getComputedStyle(document.body).backgroundColor];
""")
        check(ring[0] != "none" and ring[1] >= 2, f"{page}: no focus ring on {order[-1]}: {ring}")
        check(contrast(ring[2], ring[3]) >= 3, f"{page}: the focus ring on {order[-1]} is faint")
    check(order == wanted, f"{page}: keyboard order {order}, want {wanted}")


def luminance(colour):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = colour
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def rgb(css):
    values = [float(v) for v in re.findall(r"[\d.]+", css)]
    if len(values) == 4 and values[3] < 1:
        raise ValueError(f"a see-through colour {css}")
    return tuple(values[:3])


def contrast(a, b):
    la, lb = sorted((luminance(rgb(a)), luminance(rgb(b))), reverse=True)
    return (la + 0.05) / (lb + 0.05)


# Every colour pair that shows text: each visible text node's colour on the first background
# behind it, the box's text and its placeholder.
PAIRS = """
const background = e => {
  for (; e; e = e.parentElement) {
    const c = getComputedStyle(e).backgroundColor;
    if (c !== 'rgba(0, 0, 0, 0)' && c !== 'transparent') return c;
  }
  return 'rgb(255, 255, 255)';
};
const pairs = {};
const add = (fg, bg, text) => { pairs[fg + ' on ' + bg] = [fg, bg, text]; };
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
for (let n; (n = walker.nextNode());) {
  const e = n.parentElement;
  if (n.data.trim() && !e.closest('script, style') && e.checkVisibility())
    add(getComputedStyle(e).color, background(e), n.data.trim().slice(0, 40));
}
const box = document.getElementById('search');
if (box) {
  add(getComputedStyle(box).color, background(box), 'the search box');
  add(getComputedStyle(box, '::placeholder').color, background(box), 'its placeholder');
}
return Object.values(pairs);
"""


def short_pairs(driver, page, scheme):
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                           {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
    until(lambda: driver.execute_script(
        f"return matchMedia('(prefers-color-scheme: {scheme})').matches"), True, scheme)
    short = set()
    for words in ("", "zebra"):  # every section, then the no-match line
        search(driver, words)
        for fg, bg, text in driver.execute_script(PAIRS):
            ratio = contrast(fg, bg)
            if ratio < 4.5:
                short.add((fg, bg))
                print(f"{page}, {scheme}: {fg} on {bg} is {ratio:.2f}:1 ({text!r})")
    search(driver, "")
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
    return short


def check_layout(driver, page, wide_text):
    """At a desktop and a phone width the page never scrolls sideways; the wide text's block
    scrolls inside itself."""
    for width, phone in ((1280, False), (400, True)):
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": width, "height": 900, "deviceScaleFactor": 1,
                                "mobile": phone})
        # A phone lays out a page without a viewport at 980 px.
        until(lambda: driver.execute_script("return innerWidth"), width, f"{page} at {width} px")
        layout = driver.execute_script("""
const pres = [...document.querySelectorAll('pre')];
const wide = pres.find(p => p.textContent.includes(arguments[0]));
window.scrollTo(200, 0);
if (wide) wide.scrollLeft = 200;
const out = {
  page: document.documentElement.scrollWidth - innerWidth,
  scrollX: window.scrollX,
  outside: pres.filter(p => p.getBoundingClientRect().right > innerWidth + 0.5).length,
  wide: wide ? [wide.scrollWidth > wide.clientWidth, wide.scrollLeft > 0,
                getComputedStyle(wide).overflowX] : null,
};
window.scrollTo(0, 0);
return out;
""", wide_text)
        check(layout["page"] <= 0 and layout["scrollX"] == 0 and layout["outside"] == 0,
              f"{page} at {width} px: the page scrolls sideways: {layout}")
        if wide_text:
            check(layout["wide"] == [True, True, "auto"],
                  f"{page} at {width} px: the wide text does not scroll in its block: {layout}")
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def check_font_size(driver, page):
    """The page's text follows the reader's font size, the monospace blocks too."""
    sizes = "return ['body', 'h1', 'pre', '#search'].map(s => " \
            "getComputedStyle(document.querySelector(s)).fontSize)"
    driver.execute_cdp_cmd("Page.setFontSizes", {"fontSizes": {"standard": 24, "fixed": 20}})
    until(lambda: driver.execute_script(sizes), ["24px", "33.6px", "24px", "24px"],
          f"{page}: the font sizes at 24 px")
    driver.execute_cdp_cmd("Page.setFontSizes", {"fontSizes": {"standard": 16, "fixed": 13}})


def check_without_scripts(driver, page, path, target):
    """No box, every section and link shown, following a link reaches its section."""
    driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
    open_page(driver, path)
    check(not driver.find_elements(By.TAG_NAME, "input"), f"{page}: a box without scripts")
    everything = driver.execute_script(STATE)
    check(everything["mismatched"] == [] and everything["status"] is None and
          len(everything["topics"]) == len(driver.find_elements(By.CSS_SELECTOR, "section.entry")),
          f"{page}: without scripts, not every section shows: {everything}")
    link = driver.find_element(By.LINK_TEXT, target)
    link.click()
    until(lambda: driver.execute_script(
        "const r = document.getElementById(location.hash.slice(1))?.getBoundingClientRect();"
        "return !!r && r.top >= -1 && r.top < innerHeight && r.height > 0"),
        True, f"{page}: without scripts, the link {target!r} does not show its section")
    driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": False})


def fruit_page(driver):
    page = "fruit"
    open_page(driver, FRUIT)
    everything = ["Apples", "Plums", "Pears", "Quinces", "Figs", "Cherries"]
    all_links = ["Apples", "Plums", "Orchard", "Pears", "Quinces", "Deeper", "Figs", "Cherries"]
    until(lambda: state(driver),
          {"topics": everything, "links": all_links, "status": "", "mismatched": []},
          "fruit as loaded")
    check_keyboard(driver, page, False, ["#search"] + ["link " + t for t in all_links])
    cases = [
        ("apple", ["Apples", "Pears"], ["Apples", "Orchard", "Pears"], "2 topics"),
        ("tree pear", ["Apples"], ["Apples"], "1 topic"),
        ("PEAR Trees", ["Apples"], ["Apples"], "1 topic"),  # any order, any case
        ("CAFE", ["Quinces"], ["Orchard", "Quinces"], "1 topic"),  # accents aside
        ("fig", ["Figs"], ["Orchard", "Deeper", "Figs"], "1 topic"),
        ("zebra", [], [], "No topic contains \u201czebra\u201d."),
        ("zebra  apple", [], [], "No topic contains all of \u201czebra\u201d, \u201capple\u201d."),
    ]
    for words, topics, links, status in cases:
        check_search(driver, page, words, topics, links, status)
    # The keyboard skips the hidden links; Enter goes to the first match, Esc shows everything.
    box = search(driver, "apple")
    check_keyboard(driver, page, True, ["link Apples", "link Orchard", "link Pears"])
    box.click()
    box.send_keys(Keys.ENTER)
    until(lambda: driver.execute_script(
        "const r = document.activeElement.getBoundingClientRect();"
        "return [location.hash, document.activeElement.textContent, r.top >= 0 && "
        "r.bottom <= innerHeight]"), ["#t1-apples", "Apples", True], "fruit: Enter")
    box.send_keys(Keys.ESCAPE)
    until(lambda: state(driver),
          {"topics": everything, "links": all_links, "status": "", "mismatched": []},
          "fruit: after Esc")
    check_layout(driver, page, "far wider than any window")
    check_font_size(driver, page)
    # The colours the document chose (and the export warned of) are the only ones short.
    chosen = {("rgb(85, 85, 255)", "rgb(170, 170, 170)"), ("rgb(0, 0, 170)", "rgb(0, 0, 170)")}
    for scheme in ("light", "dark"):
        short = short_pairs(driver, page, scheme)
        check(short == chosen, f"{page}, {scheme}: colour pairs short of 4.5:1: {short}")
    check_console(driver, page)


def guide_page(driver):
    page = "guide"
    open_page(driver, GUIDE)
    loaded = state(driver)
    topics = len(loaded["topics"])
    check(topics > 10 and loaded["mismatched"] == [], f"guide as loaded: {loaded}")
    # Every link shown leads to a section shown, the count matches, whatever is typed.
    for words in ("submenu", "F7 text", "colour"):
        search(driver, words)
        found = state(driver)
        n = len(found["topics"])
        check(0 < n < topics and found["mismatched"] == [] and
              found["status"] == f"{n} topic{'s' if n > 1 else ''}",
              f"guide after {words!r}: {found}")
    check_search(driver, page, "xyzzy", [], [], "No topic contains \u201cxyzzy\u201d.")
    search(driver, "")
    check_layout(driver, page, None)
    for scheme in ("light", "dark"):
        short = short_pairs(driver, page, scheme)
        check(not short, f"{page}, {scheme}: colour pairs short of 4.5:1: {short}")
    check_console(driver, page)


def main():
    started = time.monotonic()
    driver = start_browser()
    try:
        fruit_page(driver)
        guide_page(driver)
        check_without_scripts(driver, "fruit", FRUIT, "Figs")
        check_without_scripts(driver, "guide", GUIDE, "Characters")
        check_console(driver, "without scripts")
    finally:
        driver.quit()
    print(f"browser checks: {failures} failed, {time.monotonic() - started:.1f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

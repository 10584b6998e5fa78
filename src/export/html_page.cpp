#include "export/html_page.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdio>

#include "export/styled_text.h"
#include "export/text_links.h"

namespace {

constexpr int kTopHeadingLevel = 2;  // the document title is the page's only <h1>
constexpr int kDeepestHeadingLevel = 6;
constexpr size_t kMaxIdWords = 40;  // characters of a title kept in its section id
constexpr std::string_view kNoTitle = "(no title)";

// The VGA text palette, so that a text looks as its window does.
constexpr std::array<uint32_t, 16> kVgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr std::array<std::string_view, 16> kColourNames = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white"};
constexpr int kBackgrounds = 8;  // attribute bit 7 blinks rather than brightening the background

// The page's own colours around the windows: text, page, links and focus rings, the box's
// border and hint, for a light and for a dark page.
struct PageScheme {
  std::string_view media;  // empty: the default
  uint32_t text, page, link, dim;
};
constexpr PageScheme kSchemes[] = {
    {"", 0x000000, 0xFFFFFF, 0x0000AA, 0x555555},
    {"(prefers-color-scheme:dark)", 0xAAAAAA, 0x000000, 0x55FFFF, 0x888888}};

constexpr std::string_view kStyle =
    "[hidden]{display:none!important}\n"
    "body{margin:0 auto;max-width:54em;padding:0 1em 2em;font-family:system-ui,sans-serif;"
    "line-height:1.4;color:var(--text);background:var(--page)}\n"
    "h1,h2,h3,h4,h5,h6,nav{overflow-wrap:anywhere}\n"
    "a,a:visited{color:var(--link)}\n"
    ":focus-visible{outline:.2em solid var(--link);outline-offset:.15em}\n"
    "h1.title{margin:0 0 1em;padding:.2em .5em;text-align:center;font-size:1.4em}\n"
    "pre.text{padding:.5em 1ch;overflow-x:auto;tab-size:4;-moz-tab-size:4;line-height:1.25;"
    "font-family:ui-monospace,Consolas,monospace;font-size:1em}\n"
    // A link in a text keeps the text's colours, which the page keeps readable; the line
    // under it tells it apart.
    "pre.text a,pre.text a:visited{color:inherit;text-decoration:underline}\n"
    "nav ul{padding-left:1.5em}\n"
    "#search{box-sizing:border-box;width:100%;padding:.3em;font:inherit;color:var(--text);"
    "background:var(--page);border:.1em solid var(--dim)}\n"
    "#search::placeholder{color:var(--dim);opacity:1}\n"
    "#search-status{margin:.3em 0;min-height:1.4em}\n";

// Makes the search box, which hides the topics that do not hold every word typed (case and
// accents aside), the menu links of hidden sections and the menus left without a topic, and
// tells how many topics are left. Enter goes to the first, Esc clears the box. Its fold is the
// one of the search keys in a document's own table (searchKeyOf): decomposed, every combining
// mark removed, lower-cased.
constexpr std::string_view kScript =
    "(function () {\n"
    "  var nav = document.querySelector('nav');\n"
    "  var list = nav && nav.querySelector('ul');\n"
    "  if (!list || !''.normalize) return;\n"
    "  var all = function (root, selector) {\n"
    "    return Array.prototype.slice.call(root.querySelectorAll(selector));\n"
    "  };\n"
    "  var fold = function (s) {\n"
    "    return s.normalize('NFD').replace(/\\p{M}/gu, '').toLowerCase();\n"
    "  };\n"
    "  var entries = all(document, 'section.entry');\n"
    "  var menus = all(document, 'section.menu');\n"
    "  var texts = entries.map(function (e) { return fold(e.textContent); });\n"
    "  var links = all(list, 'li').map(function (item) {\n"
    "    var id = item.firstElementChild.hash.slice(1);\n"
    "    return { item: item, section: document.getElementById(id) };\n"
    "  });\n"
    "  var box = document.createElement('input');\n"
    "  box.type = 'search';\n"
    "  box.id = 'search';\n"
    "  box.placeholder = 'Search the topics';\n"
    "  box.setAttribute('aria-label', 'Search the topics');\n"
    "  box.setAttribute('aria-describedby', 'search-status');\n"
    "  var status = document.createElement('p');\n"
    "  status.id = 'search-status';\n"
    "  status.setAttribute('role', 'status');\n"
    "  nav.insertBefore(box, list);\n"
    "  nav.insertBefore(status, list);\n"
    "  var first = null;\n"
    "  var update = function () {\n"
    "    var words = box.value.split(/\\s+/).filter(function (w) { return w !== ''; });\n"
    "    var folded = words.map(fold);\n"
    "    var shown = 0;\n"
    "    first = null;\n"
    "    entries.forEach(function (e, i) {\n"
    "      e.hidden = !folded.every(function (w) { return texts[i].indexOf(w) >= 0; });\n"
    "      if (e.hidden) return;\n"
    "      shown++;\n"
    "      first = first || e;\n"
    "    });\n"
    "    menus.forEach(function (m) {\n"
    "      m.hidden = words.length > 0 && !m.querySelector('section.entry:not([hidden])');\n"
    "    });\n"
    "    links.forEach(function (l) { l.item.hidden = !l.section || l.section.hidden; });\n"
    "    var quoted = words.map(function (w) { return '\\u201c' + w + '\\u201d'; }).join(', ');\n"
    "    status.textContent = words.length === 0 ? ''\n"
    "      : shown > 0 ? shown + (shown === 1 ? ' topic' : ' topics')\n"
    "      : 'No topic contains ' + (words.length > 1 ? 'all of ' : '') + quoted + '.';\n"
    "  };\n"
    "  box.addEventListener('input', update);\n"
    "  box.addEventListener('keydown', function (event) {\n"
    "    if (event.key === 'Enter' && first) {\n"
    "      event.preventDefault();\n"
    "      var heading = first.firstElementChild;\n"
    "      heading.tabIndex = -1;\n"
    "      location.hash = first.id;\n"
    "      heading.focus();\n"
    "    } else if (event.key === 'Escape' && box.value !== '') {\n"
    "      event.preventDefault();\n"
    "      box.value = '';\n"
    "      update();\n"
    "    }\n"
    "  });\n"
    "})();\n";

std::string cssColour(uint32_t rgb) {
  std::array<char, 8> hex{};
  std::snprintf(hex.data(), hex.size(), "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
  return hex.data();
}

std::string pageStyle() {
  std::string style = ":root{color-scheme:light dark}\n";
  for (const PageScheme& s : kSchemes) {
    std::string colours = ":root{--text:" + cssColour(s.text) + ";--page:" + cssColour(s.page) +
                          ";--link:" + cssColour(s.link) + ";--dim:" + cssColour(s.dim) + "}";
    style += s.media.empty() ? colours : "@media " + std::string(s.media) + "{" + colours + "}";
    style += '\n';
  }
  style += kStyle;
  for (size_t n = 0; n < kVgaColours.size(); ++n)
    style += ".f" + std::to_string(n) + "{color:" + cssColour(kVgaColours[n]) + "}\n";
  for (size_t n = 0; n < kBackgrounds; ++n)
    style += ".b" + std::to_string(n) + "{background:" + cssColour(kVgaColours[n]) + "}\n";
  return style;
}

int foregroundOf(uint8_t attribute) {
  return attribute & 0x0F;
}
int backgroundOf(uint8_t attribute) {
  return (attribute >> 4) & 0x07;
}

// The text colours on the page that read poorly: each pair once, the first with its place.
struct ShortContrast {
  std::bitset<0x80> seen;
  size_t count = 0;
  std::string first;

  void check(uint8_t attribute, std::string_view text, std::string_view place) {
    if (text.find_first_not_of(" \t") == std::string_view::npos) return;  // nothing to read
    // The colours, less blink.
    size_t pair = attribute & 0x7F;
    if (seen[pair]) return;
    seen[pair] = true;
    int fg = foregroundOf(attribute), bg = backgroundOf(attribute);
    double ratio = contrastRatio(kVgaColours[fg], kVgaColours[bg]);
    if (ratio >= kBodyTextContrast) return;
    if (count++ > 0) return;
    std::array<char, 16> shown{};  // rounded down, so that a pair just short never shows 4.5
    std::snprintf(shown.data(), shown.size(), "%.1f", std::floor(ratio * 10) / 10);
    first = std::string(place) + ": " + std::string(kColourNames[fg]) + " on " +
            std::string(kColourNames[bg]) + " has a contrast of " + shown.data() +
            ":1, under the 4.5:1 that body text needs; the page keeps the document's colours";
  }
};

struct Page {
  std::string out;
  std::vector<std::string> ids;  // of the items, in walk order
  LinkTargets targets;           // their sections by title, for the marks that name them
  ShortContrast contrast;
};

std::string colourClasses(uint8_t attribute) {
  return "f" + std::to_string(foregroundOf(attribute)) + " b" +
         std::to_string(backgroundOf(attribute));
}

// The classes of a run in attribute a inside text shown in start; empty when it looks the same.
std::string differingClasses(uint8_t a, uint8_t start) {
  std::string classes;
  if (foregroundOf(a) != foregroundOf(start)) classes = "f" + std::to_string(foregroundOf(a));
  if (backgroundOf(a) != backgroundOf(start)) {
    if (!classes.empty()) classes += ' ';
    classes += "b" + std::to_string(backgroundOf(a));
  }
  return classes;
}

// Part of a run, in a span when its attribute differs from the text's.
void putPart(std::string& out, std::string_view text, uint8_t attribute, uint8_t start) {
  std::string classes = differingClasses(attribute, start);
  if (classes.empty()) return appendHtmlEscaped(out, text);
  out += "<span class=\"" + classes + "\">";
  appendHtmlEscaped(out, text);
  out += "</span>";
}

// The runs of a line, the links among them made <a> elements around the parts they cover.
void putLinkedRuns(std::string& out, const std::vector<StyledRun>& runs, uint8_t start,
                   const std::vector<TextLink>& links) {
  size_t at = 0;  // in the line's reading form
  size_t next = 0;
  for (const StyledRun& run : runs) {
    std::string_view rest = run.text;
    while (!rest.empty()) {
      bool inLink = next < links.size() && links[next].from <= at;
      if (next < links.size() && links[next].from == at) {
        out += "<a href=\"";
        appendHtmlEscaped(out, links[next].href);
        out += "\">";
      }
      size_t end = at + rest.size();
      if (next < links.size()) end = std::min(end, inLink ? links[next].to : links[next].from);
      putPart(out, rest.substr(0, end - at), run.attribute, start);
      rest.remove_prefix(end - at);
      at = end;
      if (inLink && at == links[next].to) {
        out += "</a>";
        ++next;
      }
    }
  }
}

// appendStyledHtml, telling contrast (when given) of every run's colours, the marks that name a
// topic of targets and the addresses made links (when targets are given).
void putStyled(std::string& out, std::string_view text, uint8_t start, ShortContrast* contrast,
               std::string_view place, const LinkTargets* targets = nullptr) {
  for (std::string_view line : textLines(text)) {
    std::vector<StyledRun> runs = styleLine(line, start);
    std::string reading;
    for (const StyledRun& run : runs) {
      if (contrast) contrast->check(run.attribute, run.text, place);
      reading += run.text;
    }
    putLinkedRuns(out, runs, start,
                  targets ? textLinks(reading, *targets) : std::vector<TextLink>{});
    out += '\n';
  }
}

std::string titleText(std::string_view title) {
  std::string text = readingLine(title);
  bool blank = std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
  return blank ? std::string(kNoTitle) : text;
}

// "t" and the item's number, then the ASCII letters and digits of its title, lower case, other
// runs as one "-": unique, and made of nothing that needs escaping.
std::string sectionId(size_t number, std::string_view title) {
  std::string id = "t" + std::to_string(number);
  std::string words;
  for (char c : readingLine(title)) {
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (alnum)
      words += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    else if (!words.empty() && words.back() != '-')
      words += '-';
    if (words.size() >= kMaxIdWords) break;
  }
  while (!words.empty() && words.back() == '-') words.pop_back();
  if (!words.empty()) id += "-" + words;
  return id;
}

void assignIds(Page& page, const std::vector<OutlineItem>& items) {
  for (const OutlineItem& item : items) {
    page.ids.push_back(sectionId(page.ids.size() + 1, item.title));
    if (std::string name = linkName(readingLine(item.title)); !name.empty())
      page.targets.emplace(name, page.ids.back());
    if (item.submenu) assignIds(page, item.items);
  }
}

void putNavigation(Page& page, const std::vector<OutlineItem>& items, size_t& index) {
  page.out += "<ul>\n";
  for (const OutlineItem& item : items) {
    page.out += "<li><a href=\"#" + page.ids[index++] + "\">";
    appendHtmlEscaped(page.out, titleText(item.title));
    page.out += "</a>";
    if (item.submenu && !item.items.empty()) {
      page.out += '\n';
      putNavigation(page, item.items, index);
    }
    page.out += "</li>\n";
  }
  page.out += "</ul>\n";
}

void putText(Page& page, std::string_view text, uint8_t textAttribute, std::string_view place) {
  if (textLines(text).empty()) return;
  uint8_t start = startAttribute(textAttribute);
  // The line feed after <pre> is dropped by every parser, so a first empty line survives.
  page.out += "<pre class=\"text " + colourClasses(start) + "\">\n";
  putStyled(page.out, text, start, &page.contrast, place, &page.targets);
  page.out += "</pre>\n";
}

void putSections(Page& page, const std::vector<OutlineItem>& items, size_t& index, int level) {
  std::string h = "h" + std::to_string(std::min(level, kDeepestHeadingLevel));
  for (const OutlineItem& item : items) {
    std::string title = titleText(item.title);
    page.out += "<section class=\"" + std::string(item.submenu ? "menu" : "entry") + "\" id=\"" +
                page.ids[index++] + "\">\n<" + h + ">";
    appendHtmlEscaped(page.out, title);
    page.out += "</" + h + ">\n";
    if (item.submenu)
      putSections(page, item.items, index, level + 1);
    else
      putText(page, item.text, item.textAttribute, "topic \"" + title + "\"");
    page.out += "</section>\n";
  }
}

double luminance(uint32_t rgb) {
  auto channel = [rgb](int shift) {
    double c = ((rgb >> shift) & 0xFF) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(16) + 0.7152 * channel(8) + 0.0722 * channel(0);
}

}  // namespace

double contrastRatio(uint32_t a, uint32_t b) {
  double la = luminance(a);
  double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void appendHtmlEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

void appendStyledHtml(std::string& out, std::string_view text, uint8_t start) {
  putStyled(out, text, start, nullptr, {});
}

std::string htmlPage(const Outline& outline, std::string_view file, Diagnostics& warnings) {
  Page page;
  assignIds(page, outline.items);
  std::string& out = page.out;
  std::string title = titleText(outline.title);
  auto colour = static_cast<uint8_t>(outline.titleAttribute & 0xFF);
  uint8_t titleColour = colour ? colour : kDefaultTitleRowAttribute;
  page.contrast.check(titleColour, title, "the title row");

  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  appendHtmlEscaped(out, title);
  out += "</title>\n<style>\n";
  out += pageStyle();
  out += "</style>\n</head>\n<body>\n<header>\n<h1 class=\"title " + colourClasses(titleColour) +
         "\">";
  appendHtmlEscaped(out, title);
  out += "</h1>\n</header>\n<main>\n";
  if (!textLines(outline.intro).empty()) {
    out += "<section class=\"intro\" id=\"intro\">\n";
    putText(page, outline.intro, outline.introAttribute, "the intro");
    out += "</section>\n";
  }
  if (!outline.items.empty()) {
    out += "<nav aria-label=\"Topics\">\n<h2>Topics</h2>\n";
    size_t index = 0;
    putNavigation(page, outline.items, index);
    out += "</nav>\n";
    index = 0;
    putSections(page, outline.items, index, kTopHeadingLevel);
  }
  out += "</main>\n";
  if (!outline.items.empty()) {
    out += "<script>\n";
    out += kScript;
    out += "</script>\n";
  }
  out += "</body>\n</html>\n";
  if (page.contrast.count > 0) {
    std::string message = page.contrast.first;
    if (size_t more = page.contrast.count - 1; more > 0)
      message += " (" + formatCount(more) + " more " + (more == 1 ? "pair" : "pairs") +
                 " of colours fall" + (more == 1 ? "s" : "") + " short)";
    warnings.push_back({Severity::Warning, std::string(file), 0, 0, std::move(message)});
  }
  return out;
}

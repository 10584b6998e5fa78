#include "export/html_page.h"

#include <algorithm>

#include "export/styled_text.h"

namespace {

constexpr int kTopHeadingLevel = 2;  // the document title is the page's only <h1>
constexpr int kDeepestHeadingLevel = 6;
constexpr size_t kMaxIdWords = 40;  // characters of a title kept in its section id
constexpr std::string_view kNoTitle = "(no title)";

// The page's fixed parts. The colours are the VGA text palette, foreground 0 to 15 and
// background 0 to 7, so that a text looks as its window does.
constexpr std::string_view kStyle =
    ":root{color-scheme:light dark}\n"
    "body{margin:0 auto;max-width:54em;padding:0 1em 2em;font-family:system-ui,sans-serif;"
    "line-height:1.4}\n"
    "h1.title{margin:0 0 1em;padding:.2em .5em;text-align:center;font-size:1.4em}\n"
    "pre.text{padding:.5em 1ch;overflow-x:auto;tab-size:4;-moz-tab-size:4;line-height:1.25;"
    "font-family:ui-monospace,Consolas,monospace}\n"
    "nav ul{padding-left:1.5em}\n"
    "#search{box-sizing:border-box;width:100%;padding:.3em;font-size:1em}\n"
    ".f0{color:#000}.f1{color:#00a}.f2{color:#0a0}.f3{color:#0aa}\n"
    ".f4{color:#a00}.f5{color:#a0a}.f6{color:#a50}.f7{color:#aaa}\n"
    ".f8{color:#555}.f9{color:#55f}.f10{color:#5f5}.f11{color:#5ff}\n"
    ".f12{color:#f55}.f13{color:#f5f}.f14{color:#ff5}.f15{color:#fff}\n"
    ".b0{background:#000}.b1{background:#00a}.b2{background:#0a0}.b3{background:#0aa}\n"
    ".b4{background:#a00}.b5{background:#a0a}.b6{background:#a50}.b7{background:#aaa}\n";

// Shows the search box (hidden for readers without scripts) and hides the entries that do not
// hold its text, case and accents aside, and the menus left without an entry. Its fold is the
// one of the search keys in a document's own table (searchKeyOf): decomposed, every combining
// mark removed, lower-cased.
constexpr std::string_view kScript =
    "(function () {\n"
    "  var box = document.getElementById('search');\n"
    "  var fold = function (s) {\n"
    "    return s.normalize('NFD').replace(/\\p{M}/gu, '').toLowerCase();\n"
    "  };\n"
    "  var entries = Array.prototype.slice.call(document.querySelectorAll('section.entry'));\n"
    "  var menus = Array.prototype.slice.call(document.querySelectorAll('section.menu'));\n"
    "  var texts = entries.map(function (e) { return fold(e.textContent); });\n"
    "  box.hidden = false;\n"
    "  box.addEventListener('input', function () {\n"
    "    var q = fold(box.value.trim());\n"
    "    entries.forEach(function (e, i) { e.hidden = q !== '' && texts[i].indexOf(q) < 0; });\n"
    "    menus.forEach(function (m) {\n"
    "      m.hidden = q !== '' && !m.querySelector('section.entry:not([hidden])');\n"
    "    });\n"
    "  });\n"
    "})();\n";

struct Page {
  std::string out;
  std::vector<std::string> ids;  // of the items, in walk order
};

std::string colourClasses(uint8_t attribute) {
  return "f" + std::to_string(attribute & 0x0F) + " b" + std::to_string((attribute >> 4) & 0x07);
}

// The classes of a run in attribute a inside text shown in start; empty when it looks the same.
std::string differingClasses(uint8_t a, uint8_t start) {
  std::string classes;
  if ((a & 0x0F) != (start & 0x0F)) classes = "f" + std::to_string(a & 0x0F);
  if ((a & 0x70) != (start & 0x70)) {
    if (!classes.empty()) classes += ' ';
    classes += "b" + std::to_string((a >> 4) & 0x07);
  }
  return classes;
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

void putText(std::string& out, std::string_view text, uint8_t textAttribute) {
  if (textLines(text).empty()) return;
  uint8_t start = startAttribute(textAttribute);
  // The line feed after <pre> is dropped by every parser, so a first empty line survives.
  out += "<pre class=\"text " + colourClasses(start) + "\">\n";
  appendStyledHtml(out, text, start);
  out += "</pre>\n";
}

void putSections(Page& page, const std::vector<OutlineItem>& items, size_t& index, int level) {
  std::string h = "h" + std::to_string(std::min(level, kDeepestHeadingLevel));
  for (const OutlineItem& item : items) {
    page.out += "<section class=\"" + std::string(item.submenu ? "menu" : "entry") + "\" id=\"" +
                page.ids[index++] + "\">\n<" + h + ">";
    appendHtmlEscaped(page.out, titleText(item.title));
    page.out += "</" + h + ">\n";
    if (item.submenu)
      putSections(page, item.items, index, level + 1);
    else
      putText(page.out, item.text, item.textAttribute);
    page.out += "</section>\n";
  }
}

}  // namespace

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
  for (std::string_view line : textLines(text)) {
    for (const StyledRun& run : styleLine(line, start)) {
      std::string classes = differingClasses(run.attribute, start);
      if (classes.empty()) {
        appendHtmlEscaped(out, run.text);
        continue;
      }
      out += "<span class=\"" + classes + "\">";
      appendHtmlEscaped(out, run.text);
      out += "</span>";
    }
    out += '\n';
  }
}

std::string htmlPage(const Outline& outline) {
  Page page;
  assignIds(page, outline.items);
  std::string& out = page.out;
  std::string title = titleText(outline.title);
  uint8_t titleColour = outline.titleAttribute ? outline.titleAttribute : kDefaultTitleRowAttribute;

  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  appendHtmlEscaped(out, title);
  out += "</title>\n<style>\n";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n<header>\n<h1 class=\"title " + colourClasses(titleColour) +
         "\">";
  appendHtmlEscaped(out, title);
  out += "</h1>\n</header>\n<main>\n";
  if (!textLines(outline.intro).empty()) {
    out += "<section class=\"intro\" id=\"intro\">\n";
    putText(out, outline.intro, outline.introAttribute);
    out += "</section>\n";
  }
  if (!outline.items.empty()) {
    out += "<nav aria-label=\"Topics\">\n<h2>Topics</h2>\n";
    out +=
        "<input type=\"search\" id=\"search\" aria-label=\"Search the topics\" "
        "placeholder=\"Search\" hidden>\n";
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
  return out;
}

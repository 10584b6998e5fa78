// The headings of a Markdown text that become topics: a link to one (by its anchor, "#printing",
// or with its text) becomes a mark that names the topic, so that the viewer follows it.
#pragma once

#include <map>
#include <string>
#include <string_view>

struct TopicHeadings {
  std::map<std::string, std::string> byAnchor;  // a heading's anchor: its topic's title
  std::map<std::string, std::string> byText;    // the title folded (foldedText): the title
  std::map<std::string, int> anchorsSeen;       // how many headings had the anchor

  // A heading that becomes a topic: its text, which is the topic's title. A heading whose
  // anchor another took first gets "-1", "-2" after it, as GitHub numbers them; of two with the
  // same text, the first keeps it.
  void add(const std::string& title);
};

// The anchor a heading's text gets, as GitHub makes it: lower case, every character but letters,
// digits, spaces, "-" and "_" left out, the spaces made "-".
std::string headingAnchor(std::string_view text);

// The anchor a link's destination points to in the page ("#printing", "#cr%C3%AApes"), its
// %-escapes read and in lower case; empty for any other destination.
std::string linkAnchor(std::string_view href);

// UTF-8 text with its blanks run together and trimmed, ASCII, Latin-1, Greek and Cyrillic
// letters in lower case: two titles the viewer takes for one (it sets case aside) fold alike.
std::string foldedText(std::string_view text);

// The links in a line of an entry's text, for the HTML page: a "[" mark whose text up to its "]"
// is a topic's title (case aside), and the web and mail addresses in it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// A link over bytes [from, to) of a line in reading form (UTF-8, the marks dropped).
struct TextLink {
  size_t from = 0;
  size_t to = 0;
  std::string href;  // not yet escaped
};

// The topics a mark may name: each title in reading form, folded by linkName, and the id of
// its section. The first topic of a title keeps it.
using LinkTargets = std::map<std::string, std::string>;

// How the page compares a mark's text with a title: ASCII letters in lower case.
std::string linkName(std::string_view readingTitle);

// The links of a line in reading form, in order, none overlapping: "[Title]" marks that name a
// topic of targets (the brackets included), then addresses starting http://, https:// or
// mailto: that do not stand in one (trailing punctuation left out).
std::vector<TextLink> textLinks(std::string_view line, const LinkTargets& targets);

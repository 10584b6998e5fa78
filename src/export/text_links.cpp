#include "export/text_links.h"

#include <algorithm>
#include <cstdint>

#include "compiler/charset.h"

namespace {

constexpr std::string_view kSchemes[] = {"https://", "http://", "mailto:"};

// What ends an address: a blank or a control, and the characters that mark up or quote it.
bool endsAddress(char c) {
  auto b = static_cast<unsigned char>(c);
  return b <= 0x20 || c == '<' || c == '>' || c == '"' || c == '`' || b == 0x7F;
}

// Punctuation that closes the sentence around an address rather than belonging to it.
bool trailingPunctuation(char c) {
  return std::string_view(".,;:!?'\")]}").find(c) != std::string_view::npos;
}

// Whether an address may start at `at`: at the line's start or after a blank or an opening
// bracket or quote, so that a word such as "xhttp://" is none.
bool startsWord(std::string_view line, size_t at) {
  return at == 0 || std::string_view(" \t([{<'\"").find(line[at - 1]) != std::string_view::npos;
}

void addTopicLinks(std::string_view line, const LinkTargets& targets,
                   std::vector<TextLink>& links) {
  for (size_t open = line.find('['); open != std::string_view::npos;
       open = line.find('[', open + 1)) {
    size_t close = line.find(']', open + 1);
    if (close == std::string_view::npos) return;
    auto target = targets.find(linkName(line.substr(open + 1, close - open - 1)));
    if (target == targets.end()) continue;
    links.push_back({open, close + 1, "#" + target->second});
    open = close;
  }
}

bool overlaps(const std::vector<TextLink>& links, size_t from, size_t to) {
  return std::any_of(links.begin(), links.end(),
                     [&](const TextLink& l) { return from < l.to && l.from < to; });
}

// The address as a link's target: the ASCII characters a URI may not hold as they are
// percent-encoded, so that the page's links are valid where shell examples write ${NAME}.
std::string hrefOf(std::string_view address) {
  std::string href;
  for (char c : address) {
    if (std::string_view("{}|\\^").find(c) == std::string_view::npos) {
      href += c;
      continue;
    }
    appendHexByte("%", static_cast<uint8_t>(c), href);
  }
  return href;
}

void addAddresses(std::string_view line, std::vector<TextLink>& links) {
  for (size_t at = 0; at < line.size(); ++at) {
    std::string_view scheme;
    for (std::string_view s : kSchemes)
      if (line.substr(at).starts_with(s)) scheme = s;
    if (scheme.empty() || !startsWord(line, at)) continue;
    size_t end = at + scheme.size();
    while (end < line.size() && !endsAddress(line[end])) ++end;
    std::string_view address = line.substr(at, end - at);
    // A closing bracket stays when it closes one the address opened: A_(b).
    while (address.size() > scheme.size() && trailingPunctuation(address.back()) &&
           !(address.back() == ')' && std::count(address.begin(), address.end(), '(') >=
                                          std::count(address.begin(), address.end(), ')')))
      address.remove_suffix(1);
    end = at + address.size();
    if (address.size() > scheme.size() && !overlaps(links, at, end))
      links.push_back({at, end, hrefOf(address)});
    at = end - 1;
  }
}

}  // namespace

std::string linkName(std::string_view readingTitle) {
  std::string name(readingTitle);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

std::vector<TextLink> textLinks(std::string_view line, const LinkTargets& targets) {
  std::vector<TextLink> links;
  addTopicLinks(line, targets, links);
  addAddresses(line, links);
  std::sort(links.begin(), links.end(),
            [](const TextLink& a, const TextLink& b) { return a.from < b.from; });
  return links;
}

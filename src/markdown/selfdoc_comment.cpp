/*
 * Sorts the text of one comment into options, a status line, an edit help title, an unknown
 * selfdoc form or something unrelated. readSelfdocComment trims the text, checks its first word,
 * then splits at the first colon: kind and options before it, text after it. readOptions cuts
 * either form's option list into tokens. No text is copied, so the results are valid only as long
 * as the comment's own buffer.
 */
#include "markdown/selfdoc_comment.h"

namespace {

// Option tokens are taken one by one, so no line break or brace in them reaches the source.
void readOptions(std::string_view list, SelfdocComment& out) {
  auto separates = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
  };
  for (size_t i = 0; i < list.size();) {
    if (separates(list[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < list.size() && !separates(list[end])) ++end;
    std::string_view token = list.substr(i, end - i);
    (token.find_first_of("{}") == std::string_view::npos ? out.options : out.leftOut)
        .push_back(token);
    i = end;
  }
}

}  // namespace

std::string_view trimmed(std::string_view s) {
  size_t begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  size_t end = s.find_last_not_of(" \t\r\n");
  return s.substr(begin, end - begin + 1);
}

SelfdocComment readSelfdocComment(std::string_view comment) {
  SelfdocComment out;
  std::string_view inner = trimmed(comment);
  // No word boundary is asked for after the prefix: "selfdocs" leaves the rest "s" and ends as
  // Unknown, not None.
  if (!inner.starts_with("selfdoc")) return out;
  out.word = inner.substr(0, 7);
  std::string_view rest = inner.substr(7);
  if (rest.starts_with(":")) {
    out.kind = SelfdocComment::Kind::Options;
    readOptions(rest.substr(1), out);
    return out;
  }
  std::string_view words = trimmed(rest);
  size_t colon = words.find(':');
  std::string_view head = trimmed(words.substr(0, colon));
  constexpr std::string_view kStatus = "status";
  constexpr std::string_view kEditHelp = "edithelp";
  std::string_view kind = head.starts_with(kStatus)     ? kStatus
                          : head.starts_with(kEditHelp) ? kEditHelp
                                                        : std::string_view{};
  if (kind.empty() || colon == std::string_view::npos) {
    out.kind = SelfdocComment::Kind::Unknown;
    return out;
  }
  out.kind = kind == kStatus ? SelfdocComment::Kind::Status : SelfdocComment::Kind::EditHelp;
  std::string_view braced = trimmed(head.substr(kind.size()));
  // A lone "{" meets both tests: size() - 2 then wraps round, substr clamps it, and the list comes
  // out empty.
  if (braced.starts_with("{") && braced.ends_with("}"))
    braced = braced.substr(1, braced.size() - 2);
  else
    out.unbraced = !braced.empty();
  readOptions(braced, out);
  std::string_view text = words.substr(colon + 1);
  // Just one blank after the colon is dropped, so "status:  x" keeps one leading blank.
  if (text.starts_with(' ')) text.remove_prefix(1);
  while (text.ends_with(' ') || text.ends_with('\n')) text.remove_suffix(1);
  out.text = text;
  return out;
}

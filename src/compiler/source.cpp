#include "compiler/source.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <limits>
#include <set>

#include "compiler/charset.h"
#include "platform/cp437.h"

namespace {

// The ranges of the record fields that options set.
constexpr long kSignedWordLeast = std::numeric_limits<int16_t>::min();
constexpr long kSignedWordMost = std::numeric_limits<int16_t>::max();
constexpr long kWordMost = std::numeric_limits<uint16_t>::max();
constexpr long kByteMost = std::numeric_limits<uint8_t>::max();
// Menu keys are signed words; the compiler hands out positive ones.
constexpr int kMostKey = std::numeric_limits<int16_t>::max();

enum class Special { None, Intro, Status, EditHelp };
constexpr int kSpecialKinds = 4;
constexpr int16_t kFirstSpecialKey = 2000;
constexpr const char* kSpecialNames[kSpecialKinds] = {"", "intro", "status", "edithelp"};

struct SourceEntry {
  EntryRecord record;
  std::string text;
  Special special = Special::None;
  bool isMenu = false;
  int parent = -1;  // the enclosing @menu entry, -1 at the top level
  bool hasKey = false, hasSubmenu = false, hasWidth = false, hasLines = false;
  int line = 0;
};

// One option of a directive: name[=value], and where it stands on the line.
struct Option {
  std::string_view name;
  std::string_view value;
  bool hasValue = false;
  size_t at = 0;  // byte offset in the line
};

// What a directive line says apart from its name.
struct DirectiveParts {
  std::string_view title;
  size_t titleAt = 0;
  std::vector<Option> options;
};

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string formatCount(size_t n) {
  std::string digits = std::to_string(n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ",");
  return digits;
}

struct Parser {
  Parser(std::string_view text, std::string_view name, Diagnostics& notes, CompiledDocument& result)
      : source(text), file(name), warnings(notes), out(result) {}

  std::string_view source;
  std::string_view file;
  Diagnostic error;       // the fault that stopped the parser
  Diagnostics& warnings;  // what it let pass
  std::string_view line;
  int lineNumber = 0;

  CompiledDocument& out;
  std::vector<SourceEntry> entries;
  std::vector<int> openMenus;
  bool haveDocument = false;
  bool haveHeaderKey[kSpecialKinds] = {};
  int16_t headerKey[kSpecialKinds] = {};
  int specialEntry[kSpecialKinds] = {-1, -1, -1, -1};
  int current = -1;  // the entry that takes text lines
  int pendingEmptyLines = 0;

  // A diagnostic at byte at of line lineNo (at counts only on the current line).
  Diagnostic diagnosticAt(Severity severity, int lineNo, size_t at, std::string message) const {
    int column = (lineNo == lineNumber ? countCharacters(line.substr(0, at)) : 0) + 1;
    return {severity, std::string(file), lineNo, column, std::move(message)};
  }
  bool fail(size_t at, std::string message) { return failAt(lineNumber, at, std::move(message)); }
  bool failAt(int lineNo, size_t at, std::string message) {
    error = diagnosticAt(Severity::Error, lineNo, at, std::move(message));
    return false;
  }

  bool run();
  bool handleLine();
  bool handleTextLine(size_t from);
  bool handleDirective();
  bool finishEntry();
  bool startEntry(Special special, bool isMenu, const DirectiveParts& parts);
  bool entryOption(SourceEntry& entry, const Option& option);
  bool headerOption(const Option& option);
  bool finish();
  bool assignKeys();

  bool convert(size_t from, size_t to, bool inTitle, std::string& text, bool* joinNext);
  bool escape(size_t& i, size_t to, bool inTitle, std::string& text, bool* joinNext);
  void splitDirective(size_t from, DirectiveParts& parts);
  bool titleBytes(const DirectiveParts& parts, size_t limit, std::string& title);
  bool number(const Option& option, long least, long most, long& value);
};

bool Parser::run() {
  // Editors that mark UTF-8 with a byte order mark put it before the first directive.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  size_t start = source.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    line = source.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lineNumber;
    if (!handleLine()) return false;
    start = end + 1;
  }
  return finish();
}

bool Parser::handleLine() {
  if (line.starts_with("@@")) return handleTextLine(1);
  if (line.starts_with("@#")) return true;
  if (line.starts_with("@")) return handleDirective();
  return handleTextLine(0);
}

bool Parser::handleTextLine(size_t from) {
  if (line.empty()) {
    ++pendingEmptyLines;
    return true;
  }
  if (current < 0) {
    if (std::all_of(line.begin(), line.end(), isBlank)) return true;
    return fail(0, "text outside an entry (begin one with @topic)");
  }
  std::string& text = entries[current].text;
  text.append(pendingEmptyLines, '\n');
  pendingEmptyLines = 0;
  bool joinNext = false;
  if (!convert(from, line.size(), false, text, &joinNext)) return false;
  if (!joinNext) text += '\n';
  return true;
}

// Bytes that stand for themselves: printable ASCII but the backslash.
constexpr std::array<bool, 256> kPlainBytes = [] {
  std::array<bool, 256> plain{};
  for (int b = 0x20; b < 0x7F; ++b) plain[b] = b != '\\';
  return plain;
}();

bool Parser::convert(size_t from, size_t to, bool inTitle, std::string& text, bool* joinNext) {
  const int16_t* small = cp437SmallTable();
  size_t i = from;
  while (i < to) {
    size_t run = i;
    while (run < to && kPlainBytes[static_cast<uint8_t>(line[run])]) ++run;
    text.append(line.data() + i, run - i);
    i = run;
    if (i >= to) break;
    uint8_t c = static_cast<uint8_t>(line[i]);
    if (c >= 0xC2 && c < 0xE0 && i + 1 < to && (line[i + 1] & 0xC0) == 0x80) {
      int b = small[(c & 0x1F) << 6 | (static_cast<uint8_t>(line[i + 1]) & 0x3F)];
      if (b >= 0) {
        text += static_cast<char>(b);
        i += 2;
        continue;
      }
    }
    if (c == '\\') {
      if (!escape(i, to, inTitle, text, joinNext)) return false;
      continue;
    }
    if (c == '\t') {
      text += '\t';
      ++i;
      continue;
    }
    if (c == 0) return fail(i, "a NUL byte cannot be part of a document");
    char hex[48];
    if (c < 0x20 || c == 0x7F) {
      std::snprintf(hex, sizeof hex, "control character U+%04X; write it as \\x%02X", c, c);
      return fail(i, hex);
    }
    int length = 1;
    int32_t u = decodeUtf8(line, i, length);
    if (u < 0) return fail(i, "malformed UTF-8");
    int b = cp437Of(static_cast<char32_t>(u));
    if (b < 0) {
      std::snprintf(hex, sizeof hex, "' (U+%04X) has no code page 437 form",
                    static_cast<unsigned>(u));
      return fail(i, "'" + std::string(line.substr(i, length)) + hex);
    }
    text += static_cast<char>(b);
    i += length;
  }
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Pre: line[i] is a backslash; i moves past the escape.
bool Parser::escape(size_t& i, size_t to, bool inTitle, std::string& text, bool* joinNext) {
  if (i + 1 >= to) {
    if (inTitle || !joinNext) return fail(i, "a title cannot end with a lone backslash");
    *joinNext = true;
    ++i;
    return true;
  }
  char e = line[i + 1];
  size_t at = i;
  i += 2;
  switch (e) {
    case 'h':
      text += kMarkHighlight;
      return true;
    case 'r':
      text += kMarkSwap;
      return true;
    case 't':
      text += '\t';
      return true;
    case '\\':
      text += '\\';
      return true;
    case 'n':
      if (inTitle) return fail(at, "a title holds one line: \\n is for entry text");
      text += '\n';
      return true;
    case 'c':
      if (i >= to || line[i] < kFirstColourChoice || line[i] > kLastColourChoice)
        return fail(at, "\\c takes @ (starting colour) or a letter A to O (colours 1 to 15)");
      text += kMarkColour;
      text += line[i++];
      return true;
    case 'x': {
      int high = i + 1 < to ? hexDigit(line[i]) : -1;
      int low = high >= 0 ? hexDigit(line[i + 1]) : -1;
      if (low < 0) return fail(at, "\\x takes two hexadecimal digits");
      int b = high * 16 + low;
      if (b == 0) return fail(at, "a NUL byte cannot be part of a document");
      if (b == '\n' && inTitle) return fail(at, "a title holds one line");
      text += static_cast<char>(b);
      i += 2;
      return true;
    }
    default: {
      int length = 1;
      decodeUtf8(line, at + 1, length);
      return fail(at, "unknown escape \\" + std::string(line.substr(at + 1, length)));
    }
  }
}

void Parser::splitDirective(size_t from, DirectiveParts& parts) {
  size_t end = line.size();
  while (end > from && isBlank(line[end - 1])) --end;
  size_t titleEnd = end;
  if (end > from && line[end - 1] == '}') {
    size_t open = line.rfind('{', end - 1);
    if (open != std::string_view::npos && open >= from) {
      titleEnd = open;
      size_t i = open + 1;
      while (i < end - 1) {
        while (i < end - 1 && (isBlank(line[i]) || line[i] == ',')) ++i;
        size_t tokenEnd = i;
        while (tokenEnd < end - 1 && !isBlank(line[tokenEnd]) && line[tokenEnd] != ',') ++tokenEnd;
        if (tokenEnd == i) break;
        Option option;
        option.at = i;
        std::string_view token = line.substr(i, tokenEnd - i);
        size_t equals = token.find('=');
        option.name = token.substr(0, equals);
        if (equals != std::string_view::npos) {
          option.hasValue = true;
          option.value = token.substr(equals + 1);
        }
        parts.options.push_back(option);
        i = tokenEnd;
      }
    }
  }
  size_t titleStart = from;
  while (titleStart < titleEnd && isBlank(line[titleStart])) ++titleStart;
  while (titleEnd > titleStart && isBlank(line[titleEnd - 1])) --titleEnd;
  parts.title = line.substr(titleStart, titleEnd - titleStart);
  parts.titleAt = titleStart;
}

bool Parser::titleBytes(const DirectiveParts& parts, size_t limit, std::string& title) {
  if (!convert(parts.titleAt, parts.titleAt + parts.title.size(), true, title, nullptr))
    return false;
  if (title.size() > limit)
    return fail(parts.titleAt, "the title is " + std::to_string(title.size()) +
                                   " characters long; it may have at most " +
                                   std::to_string(limit));
  return true;
}

bool Parser::number(const Option& option, long least, long most, long& value) {
  std::string name(option.name);
  if (!option.hasValue || option.value.empty())
    return fail(option.at, "option " + name + " needs a value (" + name + "=N)");
  std::string_view digits = option.value;
  bool negative = digits.starts_with("-");
  if (negative) digits.remove_prefix(1);
  int base = 10;
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    base = 16;
    digits.remove_prefix(2);
  }
  unsigned long magnitude = 0;
  auto [end, fault] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  if (digits.empty() || fault != std::errc() || end != digits.data() + digits.size())
    return fail(option.at,
                "option " + name + " takes a number, not \"" + std::string(option.value) + "\"");
  // Beyond every field's range either way; cut so the negation below cannot overflow.
  constexpr unsigned long kFarOut = std::numeric_limits<int32_t>::max();
  if (magnitude > kFarOut) magnitude = kFarOut;
  value = negative ? -static_cast<long>(magnitude) : static_cast<long>(magnitude);
  if (value < least || value > most)
    return fail(option.at, "option " + name + " must lie between " + std::to_string(least) +
                               " and " + std::to_string(most));
  return true;
}

bool Parser::headerOption(const Option& option) {
  for (int kind = 1; kind < kSpecialKinds; ++kind) {
    if (option.name != kSpecialNames[kind]) continue;
    long value = 0;
    if (!number(option, kSignedWordLeast, kSignedWordMost, value)) return false;
    haveHeaderKey[kind] = true;
    headerKey[kind] = static_cast<int16_t>(value);
    return true;
  }
  return fail(option.at, "unknown option \"" + std::string(option.name) + "\" for @document");
}

bool Parser::entryOption(SourceEntry& entry, const Option& option) {
  EntryRecord& r = entry.record;
  std::string_view name = option.name;
  struct Named {
    std::string_view name;
    uint16_t flag;
    uint16_t window;
  };
  constexpr Named kNamed[] = {{"edit", EntryEdit, 0},           {"print", EntryPrint, 0},
                              {"save", EntrySave, 0},           {"zoom", 0, FrameZoom},
                              {"fullright", 0, FrameFullRight}, {"shadow", 0, FrameShadow}};
  for (const Named& named : kNamed) {
    if (name != named.name) continue;
    if (option.hasValue) return fail(option.at, "option " + std::string(name) + " takes no value");
    r.flags |= named.flag;
    r.frameAttribute |= named.window;
    return true;
  }
  long v = 0;
  if (name == "frame") {
    constexpr std::pair<std::string_view, uint16_t> kFrames[] = {{"single", 0},
                                                                 {"double", EntryFrameDouble},
                                                                 {"block", EntryFrameBlock},
                                                                 {"blank", EntryFrameBlank}};
    for (auto [frame, flag] : kFrames) {
      if (option.value != frame) continue;
      r.flags = static_cast<uint16_t>((r.flags & ~EntryFrameFlags) | flag);
      return true;
    }
    return fail(option.at, "frame is single, double, block or blank");
  }
  if (name == "flags" || name == "text" || name == "frameattr" || name == "lines") {
    if (!number(option, 0, kWordMost, v)) return false;
    uint16_t word = static_cast<uint16_t>(v);
    if (name == "flags") r.flags |= word;
    if (name == "text") r.textAttribute = word;
    if (name == "frameattr") r.frameAttribute = word;
    if (name == "lines") r.lineCount = word, entry.hasLines = true;
    return true;
  }
  if (name == "framecolour" || name == "framecolor") {
    if (!number(option, 0, kByteMost, v)) return false;
    r.frameAttribute = static_cast<uint16_t>((r.frameAttribute & FrameWindowBits) | v);
    return true;
  }
  if (name == "width" || name == "key" || name == "submenu") {
    if (!number(option, kSignedWordLeast, kSignedWordMost, v)) return false;
    int16_t word = static_cast<int16_t>(v);
    if (name == "width") r.width = word, entry.hasWidth = true;
    if (name == "key") r.menuKey = word, entry.hasKey = true;
    if (name == "submenu") r.submenuKey = word, entry.hasSubmenu = true;
    return true;
  }
  return fail(option.at, "unknown option \"" + std::string(name) + "\"");
}

bool Parser::finishEntry() {
  pendingEmptyLines = 0;
  if (current < 0) return true;
  const SourceEntry& entry = entries[current];
  current = -1;
  if (entry.text.size() > kMaxTextLength)
    return failAt(entry.line, 0,
                  "the text of this entry is " + formatCount(entry.text.size()) +
                      " bytes long; an entry holds at most " + formatCount(kMaxTextLength));
  return true;
}

bool Parser::startEntry(Special special, bool isMenu, const DirectiveParts& parts) {
  if (entries.size() >= static_cast<size_t>(kMaxEntryCount))
    return fail(0, "more than " + formatCount(kMaxEntryCount) + " entries");
  int kind = static_cast<int>(special);
  if (special != Special::None && specialEntry[kind] >= 0)
    return fail(0, "a second @" + std::string(kSpecialNames[kind]));
  SourceEntry entry;
  entry.special = special;
  entry.isMenu = isMenu;
  entry.parent = openMenus.empty() ? -1 : openMenus.back();
  entry.line = lineNumber;
  std::string title;
  if (!titleBytes(parts, kEntryTitleSize - 1, title)) return false;
  setTitle(entry.record.title, kEntryTitleSize, title);
  bool hadFrameColour = false;
  for (const Option& option : parts.options) {
    if (!entryOption(entry, option)) return false;
    hadFrameColour |=
        option.name == "framecolour" || option.name == "framecolor" || option.name == "frameattr";
  }
  if ((entry.record.frameAttribute & FrameColourBits) == 0 && entry.record.frameAttribute &&
      !hadFrameColour)
    return fail(0, "zoom, fullright and shadow need a frame colour (framecolour=0xNN)");
  if (isMenu && entry.hasSubmenu && entry.record.submenuKey == 0)
    return fail(0, "a @menu cannot have submenu key 0");
  if (special != Special::None) specialEntry[kind] = static_cast<int>(entries.size());
  current = static_cast<int>(entries.size());
  entries.push_back(std::move(entry));
  if (isMenu) openMenus.push_back(current);
  return true;
}

bool Parser::handleDirective() {
  size_t nameEnd = 1;
  while (nameEnd < line.size() && !isBlank(line[nameEnd]) && line[nameEnd] != '{') ++nameEnd;
  std::string_view name = line.substr(1, nameEnd - 1);
  if (!finishEntry()) return false;
  DirectiveParts parts;
  splitDirective(nameEnd, parts);

  if (name == "document") {
    if (haveDocument) return fail(0, "a second @document");
    haveDocument = true;
    std::string title;
    if (!titleBytes(parts, kDocumentTitleSize - 1, title)) return false;
    setTitle(out.header.title, kDocumentTitleSize, title);
    for (const Option& option : parts.options)
      if (!headerOption(option)) return false;
    return true;
  }
  if (name == "colour" || name == "color") {
    Option value{"@colour", parts.title, true, parts.titleAt};
    long v = 0;
    if (!parts.options.empty()) return fail(parts.options[0].at, "@colour takes no options");
    if (!number(value, 0, kWordMost, v)) return false;
    out.header.screenAttribute = static_cast<uint16_t>(v);
    return true;
  }
  if (name == "end") {
    if (!parts.title.empty() || !parts.options.empty())
      return fail(parts.titleAt, "@end takes nothing after it");
    if (openMenus.empty()) return fail(0, "@end without @menu");
    openMenus.pop_back();
    return true;
  }
  constexpr std::pair<std::string_view, Special> kEntries[] = {{"topic", Special::None},
                                                               {"menu", Special::None},
                                                               {"intro", Special::Intro},
                                                               {"status", Special::Status},
                                                               {"edithelp", Special::EditHelp}};
  for (auto [directive, special] : kEntries)
    if (name == directive) return startEntry(special, name == "menu", parts);
  return fail(0, "unknown directive @" + std::string(name));
}

bool Parser::assignKeys() {
  std::set<int> taken;
  for (const SourceEntry& e : entries) {
    if (e.hasSubmenu) taken.insert(e.record.submenuKey);
    if (e.hasKey) taken.insert(e.record.menuKey);
  }
  int next = 1;
  for (SourceEntry& e : entries) {
    if (!e.isMenu || e.hasSubmenu) continue;
    while (taken.count(next)) ++next;
    if (next > kMostKey) return failAt(e.line, 0, "no submenu key left for this @menu");
    e.record.submenuKey = static_cast<int16_t>(next++);
  }
  std::set<int> used;
  for (SourceEntry& e : entries) {
    if (!e.hasKey && e.special == Special::None)
      e.record.menuKey = e.parent < 0 ? int16_t{0} : entries[e.parent].record.submenuKey;
    if (e.record.submenuKey) used.insert(e.record.submenuKey);
    if (e.special == Special::None) used.insert(e.record.menuKey);
  }
  for (int kind = 1; kind < kSpecialKinds; ++kind) {
    int index = specialEntry[kind];
    int key = 0;
    if (haveHeaderKey[kind]) {
      key = headerKey[kind];
    } else if (index >= 0 && entries[index].hasKey) {
      key = entries[index].record.menuKey;
    } else if (index >= 0) {
      key = kFirstSpecialKey + kind - 1;
      while (used.count(key) && key <= kMostKey) ++key;
      if (key > kMostKey) return failAt(entries[index].line, 0, "no key left for this entry");
    }
    used.insert(key);
    if (index >= 0) entries[index].record.menuKey = static_cast<int16_t>(key);
    int16_t* field[] = {nullptr, &out.header.introKey, &out.header.statusKey,
                        &out.header.editHelpKey};
    *field[kind] = static_cast<int16_t>(key);
  }
  return true;
}

bool Parser::finish() {
  ++lineNumber;
  line = {};
  if (!finishEntry()) return false;
  if (!openMenus.empty()) return failAt(entries[openMenus.back()].line, 0, "@menu without @end");
  if (!haveDocument) return failAt(1, 0, "the source has no @document line");
  if (!assignKeys()) return false;
  for (SourceEntry& e : entries) {
    if (!e.hasWidth)
      e.record.width = static_cast<int16_t>(std::min(computeTextWidth(e.text), kMaxWidth));
    if (!e.hasLines) e.record.lineCount = static_cast<uint16_t>(countLineFeeds(e.text));
    out.records.push_back(e.record);
    out.texts.push_back(std::move(e.text));
  }
  out.header.entryCount = static_cast<int16_t>(out.records.size());
  return true;
}

}  // namespace

CompiledDocument compileSource(std::string_view source, std::string_view file,
                               Diagnostics& warnings) {
  CompiledDocument out;
  Parser parser(source, file, warnings, out);
  if (!parser.run()) throw ToolError(std::move(parser.error));
  return out;
}

std::string layOutDocument(const CompiledDocument& document) {
  return writeDocument(document.header, document.records, document.texts);
}

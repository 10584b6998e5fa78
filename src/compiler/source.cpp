/*
 * Turns a document's source into the header, records and entry texts of a compiled document.
 * Parser takes one line at a time: text lines gather in entryText, and the next directive or the
 * end of the source closes the entry and hands its text to the sink. Keys are given out at the
 * end, when all entries are known. compileLines reads the source once with no character table and,
 * if that finds characters of the document's own that can be given bytes, a second time with one,
 * so the source must be able to rewind and the sink to start again.
 */
#include "compiler/source.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>
#include <utility>

#include "compiler/character_holder.h"
#include "compiler/charset.h"
#include "compiler/own_characters.h"
#include "compiler/unicode.h"
#include "doc/entry_width.h"
#include "platform/cp437.h"

namespace {

// The ranges of the record fields that options set.
constexpr long kSignedWordLeast = std::numeric_limits<int16_t>::min();
constexpr long kSignedWordMost = std::numeric_limits<int16_t>::max();
constexpr long kWordMost = std::numeric_limits<uint16_t>::max();
constexpr long kByteMost = std::numeric_limits<uint8_t>::max();
// Menu keys are signed words; the compiler hands out positive ones.
constexpr int kMostKey = std::numeric_limits<int16_t>::max();

// The values index kSpecialNames, haveHeaderKey, headerKey, specialEntry and the field list in
// assignKeys, so a change of order here must be made in those too. None takes slot 0, which the
// loops over kinds pass by starting at 1.
enum class Special { None, Intro, Status, EditHelp };
constexpr int kSpecialKinds = 4;
// Where the search for a free key begins: 2000 for intro, 2001 for status, 2002 for edithelp, and
// 2003 for the character table and the menu's name. A key in use moves the search upwards.
constexpr int16_t kFirstSpecialKey = 2000;
constexpr const char* kSpecialNames[kSpecialKinds] = {"", "intro", "status", "edithelp"};

// A record in the making, with what the record alone cannot tell once the source has been read.
struct SourceEntry {
  EntryRecord record;
  Special special = Special::None;
  bool isMenu = false;
  int parent = -1;  // the enclosing @menu entry, -1 at the top level
  // Set when the author gave the option. The value cannot say so itself, since key=0 or lines=0 is
  // a choice that must not be replaced by a computed value.
  bool hasKey = false, hasSubmenu = false, hasWidth = false, hasLines = false;
  // The directive's line, for faults found only when the entry or the whole source has ended.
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
  // As the source spells it, trimmed but with its escapes unread; titleBytes converts it.
  std::string_view title;
  size_t titleAt = 0;
  std::vector<Option> options;
};

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// One reading of the source; a second reading needs a new Parser, as nothing here is reset. The
// bool methods return false when a fault stops the reading, with error already set, and their
// callers pass the false straight up.
struct Parser {
  Parser(SourceLines& lines, std::string_view name, const CompileOptions& how,
         const CharacterTable* own, Diagnostics& notes, const TextSink& sink,
         CompiledDocument& result)
      : source(lines),
        file(name),
        options(how),
        table(own),
        characters(name, how.transliterate, own),
        warnings(notes),
        texts(sink),
        out(result) {}

  SourceLines& source;
  std::string_view file;
  CompileOptions options;
  const CharacterTable* table;  // the document's own characters; null while they are counted
  CharacterHolder characters;
  Diagnostic error;       // the fault that stopped the parser
  Diagnostics& warnings;  // what it let pass
  std::string_view line;
  int lineNumber = 0;

  // Held by reference, like the line source and the result, so it must outlive the parser.
  const TextSink& texts;  // where each entry's text goes once the entry ends
  CompiledDocument& out;
  std::vector<SourceEntry> entries;
  // The text of the current entry, and where each source line's bytes begin in it with its line
  // number: text lines map back to the source for warnings.
  std::string entryText;
  std::vector<std::pair<size_t, int>> entryLines;
  // Indices in entries of the menus not yet ended, the innermost last.
  std::vector<int> openMenus;
  bool haveDocument = false;
  bool haveHeaderKey[kSpecialKinds] = {};
  // Read only where haveHeaderKey is set, because 0 is a key the author may give.
  int16_t headerKey[kSpecialKinds] = {};
  int specialEntry[kSpecialKinds] = {-1, -1, -1, -1};
  int16_t tableKey = 0;
  bool haveColour = false;
  std::string menuName;  // @document's menu=, in code page 437
  bool haveMenuName = false;
  int16_t menuNameKey = 0;
  int current = -1;  // the entry that takes text lines
  // Empty lines met since the last text line. They are written only when more text follows, so
  // those at the end of an entry vanish while those inside it stay.
  int pendingEmptyLines = 0;

  // A diagnostic at byte at of line lineNo (at counts only on the current line).
  Diagnostic diagnosticAt(Severity severity, int lineNo, size_t at, std::string message) const {
    // Columns begin at 1. Only the current line's bytes are at hand, so a fault on an earlier line
    // gets column 1.
    int column = (lineNo == lineNumber ? countCharacters(line.substr(0, at)) : 0) + 1;
    return {severity, std::string(file), lineNo, column, std::move(message)};
  }
  bool fail(size_t at, std::string message) { return failAt(lineNumber, at, std::move(message)); }
  void warn(size_t at, std::string message) {
    warnings.push_back(diagnosticAt(Severity::Warning, lineNumber, at, std::move(message)));
  }
  // The result is false in every case, so that a caller can store the fault and leave in one
  // statement.
  bool failAt(int lineNo, size_t at, std::string message) {
    error = diagnosticAt(Severity::Error, lineNo, at, std::move(message));
    return false;
  }

  bool run();
  bool handleLine();
  bool handleTextLine(size_t from);
  bool handleDirective();
  bool finishEntry();
  void warnWideLines(const SourceEntry& entry);
  bool startEntry(Special special, bool isMenu, const DirectiveParts& parts);
  bool entryOptions(SourceEntry& entry, const std::vector<Option>& list);
  bool entryOption(SourceEntry& entry, const Option& option);
  bool headerOption(const Option& option);
  bool menuNameOption(const Option& option);
  bool colourDirective(const DirectiveParts& parts);
  bool finish();
  bool assignKeys();
  void addCharacterTable();

  bool convert(size_t from, size_t to, bool inTitle, std::string& text, bool* joinNext);
  bool otherCharacter(size_t& i, size_t to, size_t lastAt, std::string& text);
  bool escape(size_t& i, size_t to, bool inTitle, std::string& text, bool* joinNext);
  bool splitDirective(size_t from, DirectiveParts& parts);
  bool splitOptions(size_t open, size_t close, DirectiveParts& parts);
  bool titleBytes(const DirectiveParts& parts, size_t limit, std::string& title);
  bool number(const Option& option, long least, long most, long& value);
};

// finish runs only when each line was taken, so keys and records are made from a complete list of
// entries.
bool Parser::run() {
  while (source.next(line)) {
    ++lineNumber;
    if (!handleLine()) return false;
  }
  return finish();
}

// @@ starts a text line whose first character is @, and @# a line that is left out. A lone @ does
// count as a directive line, and handleDirective refuses it for its missing name. countEntries
// relies on the same test, so both see the same directives.
bool isDirectiveLine(std::string_view line) {
  return line.starts_with("@") && !line.starts_with("@@") && !line.starts_with("@#");
}

// A @# line neither ends the entry nor counts as an empty line. For @@ the text begins at byte 1,
// so "@@home" becomes "@home".
bool Parser::handleLine() {
  if (isDirectiveLine(line)) return handleDirective();
  if (line.starts_with("@#")) return true;
  return handleTextLine(line.starts_with("@@") ? 1 : 0);
}

bool Parser::handleTextLine(size_t from) {
  if (line.empty()) {
    ++pendingEmptyLines;
    return true;
  }
  // current is -1 before the first entry and after any directive that starts none, so text after
  // @end, @document or @colour is refused as well. Inside an entry a line of blanks is ordinary
  // text.
  if (current < 0) {
    if (std::all_of(line.begin(), line.end(), isBlank)) return true;
    return fail(0, "text outside an entry (begin one with @topic)");
  }
  entryText.append(pendingEmptyLines, '\n');
  pendingEmptyLines = 0;
  // Noted after the held-back line feeds are written, so the offset is that of this source line's
  // own first byte. warnWideLines searches this list and needs it ascending, which appending
  // gives.
  entryLines.emplace_back(entryText.size(), lineNumber);
  bool joinNext = false;
  if (!convert(from, line.size(), false, entryText, &joinNext)) return false;
  // A line that ends in a lone backslash gets no line feed, so the next one continues it. An empty
  // line in between still counts: "a\", an empty line and "b" give "a", one line feed and "b".
  if (!joinNext) entryText += '\n';
  return true;
}

// Bytes that stand for themselves: printable ASCII but the backslash.
constexpr std::array<bool, 256> kPlainBytes = [] {
  std::array<bool, 256> plain{};
  for (int b = 0x20; b < 0x7F; ++b) plain[b] = b != '\\';
  return plain;
}();

// Appends the document's bytes for line[from, to) to text, which is not cleared first. Runs of
// plain ASCII are copied whole, a two-byte character that code page 437 holds takes its byte, and
// the rest goes to escape or otherCharacter. joinNext may be null only for a title. After a fault
// text keeps what was written before it.
bool Parser::convert(size_t from, size_t to, bool inTitle, std::string& text, bool* joinNext) {
  constexpr size_t kNone = std::string_view::npos;
  const int16_t* small = cp437SmallTable();
  size_t i = from;
  // Where the last character written as it stands (as the last byte of text) began: a mark
  // after it composes with it.
  size_t lastAt = kNone;
  while (i < to) {
    size_t run = i;
    while (run < to && kPlainBytes[static_cast<uint8_t>(line[run])]) ++run;
    if (run > i) {
      text.append(line.data() + i, run - i);
      // Only the last character of the run can take a following mark: in "cafe" with an acute
      // accent after it, lastAt is the place of the e.
      lastAt = run - 1;
      i = run;
    }
    if (i >= to) break;
    uint8_t c = static_cast<uint8_t>(line[i]);
    // Lead bytes 0xC2 to 0xDF start two-byte sequences; 0xC0 and 0xC1 could only spell ASCII the
    // long way and are left to the decoder. The test against to keeps a title from borrowing a
    // byte beyond its end.
    if (c >= 0xC2 && c < 0xE0 && i + 1 < to && (line[i + 1] & 0xC0) == 0x80) {
      // The index is the code point itself, up to 0x7FF. For é, bytes C3 A9, it is 3 << 6 | 0x29 =
      // 0xE9. A negative entry means the code page lacks the character, which then falls through
      // to otherCharacter.
      int b = small[(c & 0x1F) << 6 | (static_cast<uint8_t>(line[i + 1]) & 0x3F)];
      if (b >= 0) {
        lastAt = i;
        characters.put(static_cast<uint8_t>(b), text);
        i += 2;
        continue;
      }
    }
    if (c == '\\') {
      if (!escape(i, to, inTitle, text, joinNext)) return false;
    } else if (c == '\t') {
      text += '\t';
      ++i;
    } else if (c == 0) {
      return fail(i, "a NUL byte cannot be part of a document");
    } else if (c < 0x20 || c == 0x7F) {
      // The text comes to 42 characters and its final NUL, as c is at most 0x7F here and so fills
      // exactly four and two digits.
      char hex[48];
      std::snprintf(hex, sizeof hex, "control character U+%04X; write it as \\x%02X", c, c);
      return fail(i, hex);
    } else if (!otherCharacter(i, to, lastAt, text)) {
      return false;
    }
    // After an escape, a tab or a composed group there is no character a later mark may join, so
    // \x65 and an accent stay apart. The two-byte branch leaves by continue so as to keep its
    // lastAt.
    lastAt = kNone;
  }
  return true;
}

// Pre: line[i] starts a character that is neither ASCII text nor a two-byte character code page
// 437 holds. Writes it, with the characters that join it, in their NFC form; the one before it
// joins them too when it was written as it stands (the last byte of text; it began at lastAt).
// i moves past them.
bool Parser::otherCharacter(size_t& i, size_t to, size_t lastAt, std::string& text) {
  int length = 1;
  int32_t u = decodeUtf8(line, i, length);
  if (u < 0) return fail(i, "malformed UTF-8");
  size_t start = i;
  // The base character is already in text, so it is taken back before the whole group is written
  // in one piece. For e and U+0301, start moves back to the e and holdComposed receives both.
  if (lastAt != std::string_view::npos && joinsPrevious(static_cast<char32_t>(u))) {
    start = lastAt;
    characters.takeBack(text);
  }
  size_t end = i + static_cast<size_t>(length);
  while (end < to) {
    int32_t next = decodeUtf8(line, end, length);
    // Malformed bytes only end the group here. i then stops at them, and convert's next round
    // reports them at their own place.
    if (next < 0 || !joinsPrevious(static_cast<char32_t>(next))) break;
    end += static_cast<size_t>(length);
  }
  characters.holdComposed(line.substr(start, end - start), {line, lineNumber, start}, text);
  i = end;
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
  // In entry text a backslash that ends the line asks for the next line to be joined on. A title
  // has no next line, so there it is a fault.
  if (i + 1 >= to) {
    if (inTitle || !joinNext) return fail(i, "a title cannot end with a lone backslash");
    *joinNext = true;
    ++i;
    return true;
  }
  char e = line[i + 1];
  // Kept for the messages, which point at the backslash, while i has already moved on to what
  // follows the letter.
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
      // i stands just after the c. The mark and the letter both go into text, so \cB takes two
      // bytes there.
      if (i >= to || line[i] < kFirstColourChoice || line[i] > kLastColourChoice)
        return fail(at, "\\c takes @ (starting colour) or a letter A to O (colours 1 to 15)");
      text += kMarkColour;
      text += line[i++];
      return true;
    case 'x': {
      // Asking for i + 1 < to here covers both digits, and low is read only when high was a digit,
      // so neither access leaves the range. \x41 gives 4 * 16 + 1 = 65, the letter A.
      int high = i + 1 < to ? hexDigit(line[i]) : -1;
      int low = high >= 0 ? hexDigit(line[i + 1]) : -1;
      if (low < 0) return fail(at, "\\x takes two hexadecimal digits");
      int b = high * 16 + low;
      if (b == 0) return fail(at, "a NUL byte cannot be part of a document");
      if (b == '\n' && inTitle) return fail(at, "a title holds one line");
      // Put through characters rather than straight into text, because characters is asked after
      // the reading which byte values the document uses.
      characters.put(static_cast<uint8_t>(b), text);
      i += 2;
      return true;
    }
    default: {
      // Decoded for its length alone, so that the message quotes the whole character after the
      // backslash and not just its first byte.
      int length = 1;
      decodeUtf8(line, at + 1, length);
      return fail(at, "unknown escape \\" + std::string(line.substr(at + 1, length)));
    }
  }
}

// The title runs to the first {, which opens the options; their } ends the line.
bool Parser::splitDirective(size_t from, DirectiveParts& parts) {
  // The braces are looked for in the raw bytes, before escapes are read. The first } after the {
  // closes the options, so neither brace can stand in a value as itself.
  size_t titleEnd = line.find('{', from);
  if (titleEnd != std::string_view::npos) {
    size_t close = line.find('}', titleEnd);
    if (close == std::string_view::npos)
      return fail(titleEnd, "unclosed {: the options end with } (a title writes { as \\x7B)");
    size_t after = line.find_first_not_of(" \t", close + 1);
    if (after != std::string_view::npos)
      return fail(after, "text after the options: their } ends the line");
    if (!splitOptions(titleEnd, close, parts)) return false;
  } else {
    titleEnd = line.size();
  }
  // Trimming comes before conversion, so a title can still begin or end with a space written \x20.
  // For a title of blanks alone the first loop stops at titleEnd, and the view is empty.
  size_t titleStart = from;
  while (titleStart < titleEnd && isBlank(line[titleStart])) ++titleStart;
  while (titleEnd > titleStart && isBlank(line[titleEnd - 1])) --titleEnd;
  parts.title = line.substr(titleStart, titleEnd - titleStart);
  parts.titleAt = titleStart;
  return true;
}

// Pre: line[open] is the options' {, line[close] their }.
bool Parser::splitOptions(size_t open, size_t close, DirectiveParts& parts) {
  // Blanks and commas part options in any number, so "{edit,, width=40}" holds two.
  auto separates = [](char c) { return isBlank(c) || c == ','; };
  size_t i = open + 1;
  while (i < close) {
    if (separates(line[i])) {
      ++i;
      continue;
    }
    size_t tokenEnd = i;
    while (tokenEnd < close && !separates(line[tokenEnd])) ++tokenEnd;
    std::string_view token = line.substr(i, tokenEnd - i);
    if (size_t brace = token.find('{'); brace != std::string_view::npos)
      return fail(i + brace, "a second { inside the options; they end with }");
    Option option;
    option.at = i;
    size_t equals = token.find('=');
    if (equals == 0) return fail(i, "an option name before =");
    // Without an = equals is npos and the whole token is the name. "width=" has a value that is
    // empty, which number refuses, and only the first = counts: "a=b=c" has the value "b=c".
    option.name = token.substr(0, equals);
    if (equals != std::string_view::npos) {
      option.hasValue = true;
      option.value = token.substr(equals + 1);
    }
    parts.options.push_back(option);
    i = tokenEnd;
  }
  return true;
}

// limit applies to the converted bytes: \x41 counts as one although it takes four in the source,
// and \h counts as one although it is a mark. Callers pass an empty title, since convert appends.
bool Parser::titleBytes(const DirectiveParts& parts, size_t limit, std::string& title) {
  if (!convert(parts.titleAt, parts.titleAt + parts.title.size(), true, title, nullptr))
    return false;
  if (title.size() > limit)
    return fail(parts.titleAt, "the title is " + std::to_string(title.size()) +
                                   " characters long; it may have at most " +
                                   std::to_string(limit));
  return true;
}

// Reads a decimal or 0x number with an optional minus: for "-0x10" the sign goes first, then the
// prefix sets base 16, and the value is -16. The range includes both ends, so callers can cast to
// the field's type. value means something only when the result is true.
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
  // from_chars reads an unsigned number, so a second minus fails. The test for empty digits
  // catches "-" and "0x" alone, and the test of end catches text behind the number, as in "12x".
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

// The American spelling names the same option.
std::string_view canonicalName(std::string_view name) {
  return name == "framecolor" ? "framecolour" : name;
}

std::string hexText(long value) {
  char hex[24];
  std::snprintf(hex, sizeof hex, "0x%lX", static_cast<unsigned long>(value));
  return hex;
}

// menu=NAME: the name the topics menu shows, written as a title is (a space as \x20, since
// blanks part the options).
bool Parser::menuNameOption(const Option& option) {
  if (!option.hasValue || option.value.empty())
    return fail(option.at, "option menu needs the menu's name (menu=NAME, a space written \\x20)");
  // convert works on offsets in the line, so the value's place is worked out again: an option at
  // 10 named menu has its value at 10 + 4 + 1 = 15. A comma or a } in the name needs an escape
  // too, as either would end the value early.
  size_t from = option.at + option.name.size() + 1;
  if (!convert(from, from + option.value.size(), true, menuName, nullptr)) return false;
  if (menuName.size() > static_cast<size_t>(kMaxEntryTitleLength))
    return fail(from, "the menu's name is " + std::to_string(menuName.size()) +
                          " characters long; it may have at most " +
                          std::to_string(kMaxEntryTitleLength));
  haveMenuName = true;
  return true;
}

bool Parser::headerOption(const Option& option) {
  if (option.name == "menu") return menuNameOption(option);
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

// Applies one option to the record at once, in the order written. entryOptions looks for repeats
// and clashes only afterwards, which does no harm because either one stops the compile.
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
    // Each row of kNamed leaves one of its two words 0, so both can be added without asking which
    // one it sets.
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
      // The frame bits are cleared first, so this replaces a frame brought by an earlier flags=,
      // and single, whose bits are 0, can do so too.
      r.flags = static_cast<uint16_t>((r.flags & ~EntryFrameFlags) | flag);
      return true;
    }
    return fail(option.at, "frame is single, double, block or blank");
  }
  if (name == "flags" || name == "text" || name == "frameattr" || name == "lines") {
    if (!number(option, 0, kWordMost, v)) return false;
    // The status line takes the whole word (its high byte holds writer options).
    if (name == "text" && v > kByteMost && entry.special != Special::Status)
      warn(option.at, "text=" + hexText(v) +
                          " is more than a colour (0 to 0xFF); the viewer uses its low byte only");
    uint16_t word = static_cast<uint16_t>(v);
    // flags adds to the bits that edit, print, save and frame set, where the other three options
    // replace their whole field.
    if (name == "flags") r.flags |= word;
    if (name == "text") r.textAttribute = word;
    if (name == "frameattr") r.frameAttribute = word;
    if (name == "lines") r.lineCount = word, entry.hasLines = true;
    return true;
  }
  if (name == "framecolour" || name == "framecolor") {
    if (!number(option, 0, kByteMost, v)) return false;
    // Only the colour part is replaced, so zoom, shadow and fullright may stand before or after
    // framecolour with the same result.
    r.frameAttribute = static_cast<uint16_t>((r.frameAttribute & FrameWindowBits) | v);
    return true;
  }
  if (name == "width" || name == "key" || name == "submenu") {
    if (!number(option, kSignedWordLeast, kSignedWordMost, v)) return false;
    int16_t word = static_cast<int16_t>(v);
    if (name == "width" && word <= 0)
      warn(option.at, "width=" + std::to_string(word) +
                          " leaves the text no room; the viewer opens its least window instead");
    if (name == "width") r.width = word, entry.hasWidth = true;
    if (name == "key") r.menuKey = word, entry.hasKey = true;
    if (name == "submenu") r.submenuKey = word, entry.hasSubmenu = true;
    return true;
  }
  return fail(option.at, "unknown option \"" + std::string(name) + "\"");
}

// Called before each directive and at the end of the source; does nothing when no entry is open.
// The length is checked before it is cut to the record's 16-bit field.
bool Parser::finishEntry() {
  // Reset even when no entry is open, so that empty lines between @end and the next @topic do not
  // turn up at the head of the new entry's text.
  pendingEmptyLines = 0;
  if (current < 0) return true;
  SourceEntry& entry = entries[current];
  current = -1;
  if (entryText.size() > kMaxTextLength)
    return failAt(entry.line, 0,
                  "the text of this entry is " + formatCount(entryText.size()) +
                      " bytes long; an entry holds at most " + formatCount(kMaxTextLength) +
                      ": split it into several @topic entries (a @menu ... @end of them keeps "
                      "them together)");
  EntryRecord& r = entry.record;
  if (!entry.hasWidth)
    r.width = static_cast<int16_t>(std::min(computeTextWidth(entryText), kMaxWidth));
  if (!entry.hasLines) r.lineCount = static_cast<uint16_t>(countLineFeeds(entryText));
  r.textLength = static_cast<uint16_t>(entryText.size());
  // The status entry is painted on the screen's bottom rows, not in an entry window.
  if (entry.special != Special::Status) warnWideLines(entry);
  // Added even when empty: the sink gets one text for each entry, in the order of entries, which
  // is how texts and records are matched later. warnWideLines must come earlier, as it reads
  // entryText and entryLines before they are cleared.
  texts.add(entryText);
  entryText.clear();
  entryLines.clear();
  return true;
}

// computeTextWidth gives an entry's width, which is one more than the columns its text takes.
int lineColumns(std::string_view line) {
  return computeTextWidth(line) - 1;
}

// A warning for each text line its window cannot show whole, at the source line where it runs
// out of room (a line joined with \ may begin further up).
void Parser::warnWideLines(const SourceEntry& entry) {
  std::string_view text = entryText;
  int shown = entryTextColumns(entry.record.width);
  const auto& starts = entryLines;
  if (starts.empty()) return;  // no text line came from the source
  for (size_t begin = 0; begin < text.size();) {
    // The last line may lack a line feed, having been joined to nothing; then find gives npos and
    // the text's size serves as its end.
    size_t end = std::min(text.find('\n', begin), text.size());
    int columns = lineColumns(text.substr(begin, end - begin));
    if (columns > shown) {
      // The source lines that make up this text line: the one it begins in, and those joined
      // to it; the columns before each of them only grow.
      auto first = std::upper_bound(starts.begin(), starts.end(),
                                    std::pair{begin, std::numeric_limits<int>::max()});
      if (first != starts.begin()) --first;
      // Source line numbers start at 1, so the pair with 0 sorts before a source line that begins
      // exactly at end, and that line is left out.
      auto last = std::lower_bound(first, starts.end(), std::pair{end, 0});
      auto after = std::partition_point(first + 1, std::max(first + 1, last), [&](const auto& s) {
        return lineColumns(text.substr(begin, s.first - begin)) <= shown;
      });
      warnings.push_back({Severity::Warning, std::string(file), (after - 1)->second, 0,
                          "a text line " + std::to_string(columns) +
                              " columns wide; its entry window shows " + std::to_string(shown) +
                              " and scrolls sideways for the rest"});
    }
    begin = end + 1;
  }
}

bool Parser::entryOptions(SourceEntry& entry, const std::vector<Option>& list) {
  std::set<std::string_view> given;
  const Option* wholeFrame = nullptr;  // frameattr
  const Option* framePart = nullptr;   // an option that sets a part of it
  for (const Option& option : list) {
    if (!entryOption(entry, option)) return false;
    // The canonical name is what is remembered, so framecolor and framecolour together count as
    // one option given twice.
    std::string_view name = canonicalName(option.name);
    if (!given.insert(name).second)
      return fail(option.at, "option " + std::string(option.name) + " given twice");
    bool part = name == "framecolour" || name == "zoom" || name == "fullright" || name == "shadow";
    if (name == "frameattr") wholeFrame = &option;
    if (part && !framePart) framePart = &option;
    // Tested after each option, so the clash is found whichever comes first, and the message
    // points at the one that completes it.
    if (wholeFrame && framePart)
      return fail(option.at,
                  "frameattr is the whole frame attribute: leave out framecolour, "
                  "zoom, fullright and shadow");
  }
  // Window bits without a colour are refused unless the author wrote the colour out: "zoom" alone
  // fails, while "zoom framecolour=0" and any frameattr pass.
  if ((entry.record.frameAttribute & FrameColourBits) == 0 && entry.record.frameAttribute &&
      !given.contains("framecolour") && !wholeFrame)
    return fail(0, "zoom, fullright and shadow need a frame colour (framecolour=0xNN)");
  return true;
}

bool Parser::startEntry(Special special, bool isMenu, const DirectiveParts& parts) {
  if (entries.size() >= static_cast<size_t>(kMaxEntryCount))
    return fail(0, "more than " + formatCount(kMaxEntryCount) + " entries");
  int kind = static_cast<int>(special);
  if (special != Special::None && specialEntry[kind] >= 0)
    return fail(0, "a second @" + std::string(kSpecialNames[kind]));
  // Built apart and added only once it has passed all checks. The parent is read before a @menu
  // opens itself, so a menu's parent is the one around it and not itself.
  SourceEntry entry;
  entry.special = special;
  entry.isMenu = isMenu;
  entry.parent = openMenus.empty() ? -1 : openMenus.back();
  entry.line = lineNumber;
  std::string title;
  if (!titleBytes(parts, kMaxEntryTitleLength, title)) return false;
  setTitle(entry.record.title, kEntryTitleSize, title);
  if (!entryOptions(entry, parts.options)) return false;
  if (parts.title.empty() && special == Special::None)
    warn(parts.titleAt, std::string(isMenu ? "@menu" : "@topic") +
                            " without a title: its row in the menu is blank");
  // assignKeys takes submenu key 0 to mean no submenu, so a menu with it could not be told from a
  // topic.
  if (isMenu && entry.hasSubmenu && entry.record.submenuKey == 0)
    return fail(0, "a @menu cannot have submenu key 0");
  if (special != Special::None) specialEntry[kind] = static_cast<int>(entries.size());
  // The index the entry is about to get, so it has to be taken before push_back.
  current = static_cast<int>(entries.size());
  entries.push_back(entry);
  if (isMenu) openMenus.push_back(current);
  return true;
}

// The name of the directive on line, a directive line.
std::string_view directiveName(std::string_view line) {
  // The name ends at a blank or a {, so "@topic{edit}" is read as topic. It is empty for a lone @
  // or for "@ x".
  size_t nameEnd = 1;
  while (nameEnd < line.size() && !isBlank(line[nameEnd]) && line[nameEnd] != '{') ++nameEnd;
  return line.substr(1, nameEnd - 1);
}

// The directives that make a record. topic and menu share None and are told apart by startEntry's
// isMenu; countEntries uses this list too, so a directive added here is counted as well.
constexpr std::pair<std::string_view, Special> kEntries[] = {{"topic", Special::None},
                                                             {"menu", Special::None},
                                                             {"intro", Special::Intro},
                                                             {"status", Special::Status},
                                                             {"edithelp", Special::EditHelp}};

bool startsEntry(std::string_view name) {
  return std::ranges::any_of(kEntries, [name](const auto& entry) { return entry.first == name; });
}

bool Parser::handleDirective() {
  std::string_view name = directiveName(line);
  size_t nameEnd = name.size() + 1;
  // Any directive ends the open entry, even one that is refused further down, so a fault in the
  // entry's text is reported ahead of one in this line.
  if (!finishEntry()) return false;
  if (name.empty())
    return fail(0, "a directive name after @ (a text line that starts with @ is written @@)");
  if (name == "end") {
    size_t after = line.find_first_not_of(" \t", nameEnd);
    if (after != std::string_view::npos) return fail(after, "@end takes nothing after it");
    if (openMenus.empty()) return fail(0, "@end without @menu");
    openMenus.pop_back();
    return true;
  }
  DirectiveParts parts;
  if (!splitDirective(nameEnd, parts)) return false;

  if (name == "document") {
    if (haveDocument) return fail(0, "a second @document");
    haveDocument = true;
    std::string title;
    if (!titleBytes(parts, kMaxDocumentTitleLength, title)) return false;
    setTitle(out.header.title, kDocumentTitleSize, title);
    std::set<std::string_view> given;
    for (const Option& option : parts.options) {
      if (!headerOption(option)) return false;
      if (!given.insert(option.name).second)
        return fail(option.at, "option " + std::string(option.name) + " given twice");
    }
    return true;
  }
  if (name == "colour" || name == "color") return colourDirective(parts);
  for (auto [directive, special] : kEntries)
    if (name == directive) return startEntry(special, name == "menu", parts);
  return fail(0, "unknown directive @" + std::string(name));
}

bool Parser::colourDirective(const DirectiveParts& parts) {
  if (haveColour) return fail(0, "a second @colour");
  haveColour = true;
  // The number stands where other directives have a title. Dressed up as an option it can go
  // through number, which then names @colour in its messages and refuses an empty value.
  Option value{"@colour", parts.title, true, parts.titleAt};
  long v = 0;
  if (!parts.options.empty()) return fail(parts.options[0].at, "@colour takes no options");
  if (!number(value, 0, kWordMost, v)) return false;
  if (v > kByteMost)
    warn(parts.titleAt,
         "@colour " + hexText(v) +
             " is more than a colour (0 to 0xFF); the viewer uses its low byte only");
  out.header.screenAttribute = static_cast<uint16_t>(v);
  return true;
}

// Submenu keys come first, because an entry without a key of its own takes its parent's, or 0 at
// the top level. The special entries, the character table and the menu's name follow, each looking
// for a key that nothing before it uses.
bool Parser::assignKeys() {
  std::set<int> taken;
  for (const SourceEntry& e : entries) {
    if (e.hasSubmenu) taken.insert(e.record.submenuKey);
    if (e.hasKey) taken.insert(e.record.menuKey);
  }
  // Menus take the lowest positive keys that no entry names. If a topic inside a menu has key=1,
  // the menu gets submenu key 2, and the menu's other topics without a key get menu key 2.
  int next = 1;
  for (SourceEntry& e : entries) {
    if (!e.isMenu || e.hasSubmenu) continue;
    while (taken.count(next)) ++next;
    if (next > kMostKey) return failAt(e.line, 0, "no submenu key left for this @menu");
    e.record.submenuKey = static_cast<int16_t>(next++);
  }
  // Unlike taken, this also holds the keys just handed out, so it can be filled only after the
  // loop above.
  std::set<int> used;
  for (SourceEntry& e : entries) {
    if (!e.hasKey && e.special == Special::None)
      e.record.menuKey = e.parent < 0 ? int16_t{0} : entries[e.parent].record.submenuKey;
    if (e.record.submenuKey) used.insert(e.record.submenuKey);
    if (e.special == Special::None) used.insert(e.record.menuKey);
  }
  for (int kind = 1; kind < kSpecialKinds; ++kind) {
    int index = specialEntry[kind];
    // A key given on @document wins over the entry's own key=, and that over a search. With no
    // such entry and no such option the header's key stays 0.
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
    // Slot 0 is null and is not reached, since kind starts at 1.
    int16_t* field[] = {nullptr, &out.header.introKey, &out.header.statusKey,
                        &out.header.editHelpKey};
    *field[kind] = static_cast<int16_t>(key);
  }
  // The table's key first, so that a name for the menu leaves the table's record as it was.
  auto freeKey = [&used]() {
    // The result lies above kMostKey when no key is left; the callers must check that before they
    // cut it to 16 bits.
    int key = kFirstSpecialKey + kSpecialKinds - 1;
    while (used.count(key) && key <= kMostKey) ++key;
    used.insert(key);
    return key;
  };
  if (table) {
    int key = freeKey();
    if (key > kMostKey) return failAt(lineNumber, 0, "no key left for the character table");
    tableKey = static_cast<int16_t>(key);
  }
  if (haveMenuName) {
    int key = freeKey();
    if (key > kMostKey) return failAt(1, 0, "no key left for the menu's name");
    menuNameKey = static_cast<int16_t>(key);
  }
  return true;
}

bool Parser::finish() {
  // The end counts as a line of its own with nothing on it, so a fault found here is not given a
  // place in the last line read.
  ++lineNumber;
  line = {};
  if (!finishEntry()) return false;
  if (!openMenus.empty()) return failAt(entries[openMenus.back()].line, 0, "@menu without @end");
  if (!haveDocument) return failAt(1, 0, "the source has no @document line");
  // The character table's record and the menu name's count among the records too.
  size_t records = entries.size() + (table ? 1 : 0) + (haveMenuName ? 1 : 0);
  // startEntry limits the entries alone; the table and the name can add two more records, so the
  // sum is checked again before any record is written.
  if (records > static_cast<size_t>(kMaxEntryCount))
    return failAt(1, 0,
                  "more than " + formatCount(kMaxEntryCount) +
                      " records with those of the character table and the menu's name");
  if (!assignKeys()) return false;
  out.records.reserve(records);
  for (const SourceEntry& e : entries) out.records.push_back(e.record);
  if (table) addCharacterTable();
  if (haveMenuName) {
    // The last record, behind the entries and the table's, so that the viewer finds it at once.
    EntryRecord name;
    name.role = RecordRoleMenuName;
    name.menuKey = menuNameKey;
    name.width = static_cast<int16_t>(computeTextWidth(""));
    setTitle(name.title, kEntryTitleSize, menuName);
    out.records.push_back(name);
    // An empty text all the same, to keep the texts in step with the records.
    texts.add("");
  }
  out.header.entryCount = static_cast<int16_t>(out.records.size());
  return true;
}

// The table is the last record. Its key is its menuKey and its submenuKey: no menu lists it,
// and a viewer that does not know it skips it in its search, as it skips every submenu entry.
void Parser::addCharacterTable() {
  EntryRecord record;
  record.menuKey = record.submenuKey = tableKey;
  std::string text = encodeCharacterTable(*table);
  // Set here because finishEntry, which fills in the length for entries, does not see this record.
  record.textLength = static_cast<uint16_t>(text.size());
  texts.add(text);
  out.records.push_back(record);
  out.header.characterTableKey = tableKey;
}

}  // namespace

// Whether a @document line names the menu: an option menu= among its braces.
bool namesMenu(std::string_view line) {
  size_t open = line.find('{');
  if (open == std::string_view::npos) return false;
  // Without a } the length comes out far too large and substr stops at the end of the line; the
  // parser refuses such a line itself.
  std::string_view options = line.substr(open + 1, line.find('}', open) - open - 1);
  // The character before a match decides: in "submenu=" the match follows a b, so it is passed
  // over and the search goes on.
  for (size_t at = options.find("menu="); at != std::string_view::npos;
       at = options.find("menu=", at + 1))
    if (at == 0 || isBlank(options[at - 1]) || options[at - 1] == ',') return true;
  return false;
}

// Counts the records the entries and the menu's name will take, without the character table's,
// which is not known until the text is read. It checks nothing else, so the number holds only for
// a source that compiles. The lines are left at their end and must be rewound before another
// reading.
int countEntries(SourceLines& lines) {
  int count = 0;
  std::string_view line;
  while (lines.next(line)) {
    if (!isDirectiveLine(line)) continue;
    std::string_view name = directiveName(line);
    if (startsEntry(name) || (name == "document" && namesMenu(line))) ++count;
  }
  return count;
}

namespace {

// Puts the characters the parser could not hold among the warnings, all in source order, and
// throws the error that ends the compile: the fault that stopped the parser, else the last of
// the errors.
void settle(const Parser& parser, bool compiled, std::vector<Diagnostic> errors,
            Diagnostics& warnings, size_t before) {
  // Sorting by line and then column puts together findings made at different times; the sorts are
  // stable, so those at one place keep the order they were found in.
  auto byPlace = [](const Diagnostic& a, const Diagnostic& b) {
    return std::pair{a.line, a.column} < std::pair{b.line, b.column};
  };
  parser.characters.report(warnings, errors);
  std::stable_sort(errors.begin(), errors.end(), byPlace);
  std::optional<Diagnostic> last;
  if (!compiled) {
    // The parser's own fault is the one thrown, even if an error about a character lies further
    // on; the errors then all join the list of warnings.
    last = parser.error;
  } else if (!errors.empty()) {
    last = std::move(errors.back());
    errors.pop_back();
  }
  // Only the entries from before onwards are sorted, so what the caller had in the list stays in
  // front. The throw comes last, so that the list is complete when the caller catches the error.
  warnings.insert(warnings.end(), errors.begin(), errors.end());
  // Wide lines are found when their entry ends, the characters at the end of the source.
  std::stable_sort(warnings.begin() + static_cast<std::ptrdiff_t>(before), warnings.end(), byPlace);
  if (last) throw ToolError(std::move(*last));
}

}  // namespace

// The first reading has no table and finds out which characters and bytes the document uses. Its
// result stands when there are no characters of its own, and its fault when it failed. Otherwise
// the characters get their bytes and the source is read again. The sink receives texts during both
// readings, so on restart it has to drop those of the first.
CompiledDocument compileLines(SourceLines& lines, std::string_view file, Diagnostics& warnings,
                              const CompileOptions& options, const TextSink& texts) {
  size_t before = warnings.size();
  CompiledDocument out;
  Parser first(lines, file, options, nullptr, warnings, texts, out);
  bool compiled = first.run();
  std::vector<char32_t> own = first.characters.ownCharacters();
  if (!compiled || own.empty() || first.characters.failed()) {
    settle(first, compiled, {}, warnings, before);
    return out;
  }
  size_t fitted = 0;
  CharacterTable table = ownCharacterTable(own, first.characters.usedBytes(), fitted);
  // Too few free bytes is an error only without transliterate; with it the second reading goes on
  // with the characters that fitted.
  if (fitted < own.size() && !options.transliterate) {
    settle(first, compiled, {first.characters.noRoomError(own, fitted)}, warnings, before);
    return out;
  }
  // The second reading says every warning again, with the characters in their bytes.
  warnings.resize(before);
  lines.rewind();
  // One more than the first reading made, for the table's record: three entries and a menu name
  // make 4, so the sink is told 5.
  texts.restart(static_cast<int>(out.records.size()) + 1);
  // A fresh document, because the first reading has already filled out's header and records.
  CompiledDocument document;
  Parser second(lines, file, options, &table, warnings, texts, document);
  // This can fail where the first reading did not, as the table needs a record and a key of its
  // own.
  compiled = second.run();
  settle(second, compiled, {}, warnings, before);
  return document;
}

CompiledDocument compileSource(std::string_view source, std::string_view file,
                               Diagnostics& warnings, const CompileOptions& options) {
  SourceLines lines(source);
  std::vector<std::string> texts;
  // The sink writes to the local texts by reference and lives until the call returns, which is as
  // long as the parsers use it.
  CompiledDocument out = compileLines(lines, file, warnings, options,
                                      {[&](std::string_view text) { texts.emplace_back(text); },
                                       [&](int records) {
                                         // Drops the texts of the first reading; without this the
                                         // document would hold each of them twice.
                                         texts.clear();
                                         texts.reserve(static_cast<size_t>(records));
                                       }});
  out.texts = std::move(texts);
  return out;
}

// Needs the texts in document.texts, one for each record in the same order, as compileSource
// leaves them. compileLines alone leaves that list empty, since its texts go to the sink.
std::string layOutDocument(const CompiledDocument& document) {
  return writeDocument(document.header, document.records, document.texts);
}

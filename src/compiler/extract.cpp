#include "compiler/extract.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>

#include "compiler/charset.h"
#include "compiler/unicode.h"
#include "doc/display_marks.h"
#include "platform/cp437.h"

namespace {

constexpr const char* kSpecialDirective[] = {"@intro", "@status", "@edithelp"};

std::string hexByte(uint8_t b) {
  std::string s;
  appendHexByte("\\x", b, s);
  return s;
}

std::string hexWord(unsigned v, int digits) {
  char s[16];
  std::snprintf(s, sizeof s, "0x%0*X", digits, v);
  return s;
}

}  // namespace

// See the format's rules on the last line feed and empty last lines.
std::string sourceText(std::string_view text, const CharacterTable* table) {
  bool endsWithLineFeed = !text.empty() && text.back() == '\n';
  if (endsWithLineFeed) text.remove_suffix(1);
  std::vector<std::string_view> lines;
  if (!text.empty() || endsWithLineFeed) {
    size_t start = 0;
    for (;;) {
      size_t end = text.find('\n', start);
      lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }
  size_t emptyTail = 0;
  while (emptyTail < lines.size() && lines[lines.size() - 1 - emptyTail].empty()) ++emptyTail;
  lines.resize(lines.size() - emptyTail);
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("@")) out += '@';
    out += sourceLine(lines[i], false, table);
    if (i + 1 < lines.size()) out += '\n';
  }
  for (size_t i = 0; i < emptyTail; ++i) out += "\\n";
  if (!endsWithLineFeed && !lines.empty()) out += '\\';
  if (lines.empty() && emptyTail > 0) out += '\\';
  if (!out.empty()) out += '\n';
  return out;
}

namespace {

std::string flagOptions(uint16_t flags) {
  int frames = (flags & EntryFrameBlank ? 1 : 0) + (flags & EntryFrameDouble ? 1 : 0) +
               (flags & EntryFrameBlock ? 1 : 0);
  if (frames > 1 || (flags & ~EntryKnownFlags)) return " flags=" + hexWord(flags, 4);
  std::string names = flagNames(flags);
  return names.empty() ? "" : " " + names;
}

std::string frameOptions(uint16_t frame) {
  constexpr uint16_t kNamedWindow = FrameZoom | FrameFullRight | FrameShadow;
  if (frame == 0) return "";
  if ((frame & FrameColourBits) == 0 || (frame & FrameWindowBits & ~kNamedWindow))
    return " frameattr=" + hexWord(frame, 4);
  std::string out = " framecolour=" + hexWord(frame & FrameColourBits, 2);
  if (frame & FrameZoom) out += " zoom";
  if (frame & FrameFullRight) out += " fullright";
  if (frame & FrameShadow) out += " shadow";
  return out;
}

std::string entryOptions(const EntryRecord& r, std::string_view text, bool keys) {
  std::string options = flagOptions(r.flags) + frameOptions(r.frameAttribute);
  if (r.textAttribute) options += " text=" + hexWord(r.textAttribute, 2);
  if (r.width != std::min(computeTextWidth(text), kMaxWidth))
    options += " width=" + std::to_string(r.width);
  if (r.lineCount != countLineFeeds(text)) options += " lines=" + std::to_string(r.lineCount);
  if (keys && r.menuKey) options += " key=" + std::to_string(r.menuKey);
  if (keys && r.submenuKey) options += " submenu=" + std::to_string(r.submenuKey);
  return options.empty() ? "" : " {" + options.substr(1) + "}";
}

}  // namespace

std::string entrySourceOptions(const EntryRecord& record, std::string_view text) {
  std::string options = entryOptions(record, text, false);
  return options.empty() ? options : options.substr(2, options.size() - 3);
}

namespace {

std::string directive(std::string_view name, const EntryRecord& r, std::string_view text, bool keys,
                      const CharacterTable* table) {
  std::string line(name);
  std::string title = sourceLine(recordTitle(r), true, table);
  if (!title.empty()) line += " " + title;
  return line + entryOptions(r, text, keys) + "\n";
}

// The record that names the menu (the last, by its role), -1 for none.
int menuNameRecord(const CompiledDocument& d) {
  if (d.records.empty() || d.records.back().role != RecordRoleMenuName) return -1;
  return static_cast<int>(d.records.size()) - 1;
}

// An option's value in source form: a title's, with the bytes that part options escaped too.
std::string optionValue(std::string_view bytes, const CharacterTable* table) {
  std::string out;
  for (char c : sourceLine(bytes, true, table)) {
    if (c == ' ' || c == ',' || c == '{' || c == '}')
      out += hexByte(static_cast<uint8_t>(c));
    else
      out += c;
  }
  return out;
}

std::string headerLines(const CompiledDocument& d, bool keys, const CharacterTable* table) {
  const DocumentHeader& h = d.header;
  std::string out = "@document " + sourceLine(headerTitle(h), true, table);
  std::string options;
  if (keys)
    options = " intro=" + std::to_string(h.introKey) + " status=" + std::to_string(h.statusKey) +
              " edithelp=" + std::to_string(h.editHelpKey);
  if (int name = menuNameRecord(d); name >= 0)
    options += " menu=" + optionValue(recordTitle(d.records[static_cast<size_t>(name)]), table);
  if (!options.empty()) out += " {" + options.substr(1) + "}";
  out += "\n";
  if (h.screenAttribute) out += "@colour " + hexWord(h.screenAttribute, 2) + "\n";
  return out;
}

// The record that each special key picks (the first with the key), -1 for none.
std::vector<int> specialRecords(const CompiledDocument& d) {
  const int16_t keys[] = {d.header.introKey, d.header.statusKey, d.header.editHelpKey};
  std::vector<int> special(d.records.size(), -1);
  for (size_t kind = 0; kind < std::size(kSpecialDirective); ++kind) {
    if (keys[kind] == 0) continue;
    for (size_t i = 0; i < d.records.size(); ++i) {
      if (d.records[i].menuKey != keys[kind]) continue;
      if (special[i] < 0) special[i] = static_cast<int>(kind);
      break;
    }
  }
  return special;
}

// The nested form: specials as their directives, entries of submenus between @menu and @end.
// Empty when the records are not nested the way a source nests them. d holds the entries alone
// (and the record that names the menu, last), their bytes read through table.
std::string nestedSource(const CompiledDocument& d, bool explicitKeys,
                         const CharacterTable* table) {
  std::string out = headerLines(d, explicitKeys, table);
  std::vector<int> special = specialRecords(d);
  std::vector<int16_t> open;
  size_t entries = d.records.size() - (menuNameRecord(d) >= 0 ? 1 : 0);
  for (size_t i = 0; i < entries; ++i) {
    const EntryRecord& r = d.records[i];
    const std::string& text = d.texts[i];
    out += "\n";
    if (special[i] >= 0) {
      EntryRecord shown = r;
      shown.menuKey = 0;
      out += directive(kSpecialDirective[special[i]], shown, text, true, table) +
             sourceText(text, table);
      continue;
    }
    while (!open.empty() && open.back() != r.menuKey) {
      open.pop_back();
      out += "@end\n";
    }
    if (open.empty() && r.menuKey != 0) return "";
    EntryRecord shown = r;
    shown.menuKey = 0;
    if (!explicitKeys) shown.submenuKey = 0;
    out += directive(r.submenuKey ? "@menu" : "@topic", shown, text, true, table) +
           sourceText(text, table);
    if (r.submenuKey) open.push_back(r.submenuKey);
  }
  for (size_t i = 0; i < open.size(); ++i) out += "@end\n";
  return out;
}

// Every record an @topic with its keys spelled out.
std::string flatSource(const CompiledDocument& d, const CharacterTable* table) {
  std::string out = headerLines(d, true, table);
  size_t entries = d.records.size() - (menuNameRecord(d) >= 0 ? 1 : 0);
  for (size_t i = 0; i < entries; ++i)
    out += "\n" + directive("@topic", d.records[i], d.texts[i], true, table) +
           sourceText(d.texts[i], table);
  return out;
}

// True when a title field holds something after the NUL that ends its text.
bool bytesAfterTitle(const char* field, size_t size) {
  std::string_view after(field, size);
  after.remove_prefix(std::min(size, titleLength(field, size) + 1));
  return after.find_first_not_of('\0') != std::string_view::npos;
}

// The document as a compiled source would hold it: reserved fields and roles 0 (but the menu
// name's), a character table key that names no table 0, titles zeroed after their NUL, texts up
// to a NUL (the table's record, at tableRecord, aside). Each change is reported.
CompiledDocument normalised(const CompiledDocument& d, int tableRecord,
                            const std::function<void(std::string)>& warn) {
  CompiledDocument n = d;
  if (d.header.characterTableKey && tableRecord < 0) {
    warn("header: character table key " + std::to_string(d.header.characterTableKey) +
         " names no table; dropped");
    n.header.characterTableKey = 0;
  }
  if (bytesAfterTitle(d.header.title, kDocumentTitleSize))
    warn("header: bytes after the title's NUL dropped");
  setTitle(n.header.title, kDocumentTitleSize, headerTitle(d.header));
  int name = menuNameRecord(d);
  for (size_t i = 0; i < n.records.size(); ++i) {
    if (static_cast<int>(i) == tableRecord) continue;
    EntryRecord& r = n.records[i];
    bool known = static_cast<int>(i) == name;
    if (r.role && !known) warn("record " + std::to_string(i) + ": reserved field dropped");
    if (bytesAfterTitle(r.title, kEntryTitleSize))
      warn("record " + std::to_string(i) + ": bytes after the title's NUL dropped");
    if (!known) r.role = 0;
    setTitle(r.title, kEntryTitleSize, recordTitle(d.records[i]));
    size_t nul = n.texts[i].find('\0');
    if (nul != std::string::npos) {
      warn("record " + std::to_string(i) + ": text cut at its NUL byte");
      n.texts[i].resize(nul);
    }
  }
  return n;
}

bool rebuilds(const std::string& source, const CompiledDocument& wanted) {
  if (source.empty()) return false;
  try {
    Diagnostics ignored;
    return layOutDocument(compileSource(source, {}, ignored)) == layOutDocument(wanted);
  } catch (const ToolError&) {
    return false;  // a candidate form that does not compile is simply not taken
  }
}

// Appends the source form of byte b: the UTF-8 of the table's character of the document's own,
// else as appendUtf8Of; false and nothing appended when it has none. A table made elsewhere may
// give a byte any code point: only one of a cell that code page 437 lacks is written as itself
// (a control character would reach the terminal that shows the source).
bool appendCharacterOf(uint8_t b, const CharacterTable* table, std::string& out) {
  if (!table || table->codePoint[b] == cp437ToUnicode(b)) return appendUtf8Of(b, out);
  char32_t c = table->codePoint[b];
  if (cp437Of(c) >= 0 || cellFitOf(c) != CellFit::One) return false;
  out += utf8Of(c);
  return true;
}

}  // namespace

int findCharacterTable(const CompiledDocument& document, CharacterTable& table) {
  int16_t key = document.header.characterTableKey;
  if (key == 0) return -1;
  for (size_t i = 0; i < document.records.size(); ++i) {
    if (document.records[i].menuKey != key) continue;
    const std::string& text = document.texts[i];
    std::span bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return decodeCharacterTable(bytes, table) ? static_cast<int>(i) : -1;
  }
  return -1;
}

std::string sourceLine(std::string_view bytes, bool isTitle, const CharacterTable* table) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(bytes[i]);
    bool atEdge = i + 1 == bytes.size() || (isTitle && i == 0);
    MarkStep step = markStep(bytes, i);
    if (step.kind == MarkKind::Highlight) {
      out += "\\h";
    } else if (step.kind == MarkKind::Swap) {
      out += "\\r";
    } else if (step.kind == MarkKind::Colour && step.byte >= kFirstColourChoice &&
               step.byte <= kLastColourChoice) {
      out += "\\c";
      out += bytes[++i];
    } else if (b == '\t') {
      out += "\\t";
    } else if (b == '\\') {
      out += "\\\\";
    } else if ((b == ' ' && atEdge) || (b == '{' && isTitle) || !appendCharacterOf(b, table, out)) {
      out += hexByte(b);
    }
  }
  return out;
}

std::string flagNames(uint16_t flags) {
  constexpr std::pair<uint16_t, const char*> kNames[] = {{EntryEdit, "edit"},
                                                         {EntryPrint, "print"},
                                                         {EntrySave, "save"},
                                                         {EntryFrameBlank, "frame=blank"},
                                                         {EntryFrameDouble, "frame=double"},
                                                         {EntryFrameBlock, "frame=block"}};
  std::string out;
  for (auto [bit, name] : kNames) {
    if (!(flags & bit)) continue;
    if (!out.empty()) out += ' ';
    out += name;
  }
  if (uint16_t rest = flags & ~EntryKnownFlags) out += (out.empty() ? "" : " ") + hexWord(rest, 4);
  return out;
}

std::string extractSource(const CompiledDocument& document, std::string_view file,
                          Diagnostics& warnings) {
  auto warn = [&](std::string message) {
    warnings.push_back({Severity::Warning, std::string(file), 0, 0, std::move(message)});
  };
  CharacterTable ownTable;
  int tableRecord = findCharacterTable(document, ownTable);
  const CharacterTable* table = tableRecord >= 0 ? &ownTable : nullptr;
  CompiledDocument wanted = normalised(document, tableRecord, warn);
  // The source holds the entries; the table follows from their characters.
  CompiledDocument entries = wanted;
  if (table) {
    entries.records.erase(entries.records.begin() + tableRecord);
    entries.texts.erase(entries.texts.begin() + tableRecord);
  }
  for (bool keys : {false, true}) {
    std::string source = nestedSource(entries, keys, table);
    if (rebuilds(source, wanted)) return source;
  }
  std::string source = flatSource(entries, table);
  if (!rebuilds(source, wanted)) warn("the source does not rebuild every byte of the document");
  return source;
}

#include "compiler/character_holder.h"

#include <algorithm>
#include <cstdio>

#include "compiler/charset.h"
#include "compiler/unicode.h"
#include "platform/cp437.h"

namespace {

// Written for a character of the document's own while the table is not known: one byte, as the
// table's byte will be, and no byte a table gives out.
constexpr uint8_t kPlaceholder = '?';

std::string codeOf(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  return code;
}

// How messages name c: "'c' (U+NNNN)".
std::string nameOf(char32_t c) {
  return "'" + utf8Of(c) + "' (" + codeOf(c) + ")";
}

// How messages show the bytes of a nearest form.
std::string spelledOut(std::string_view bytes) {
  if (bytes == " ") return "a space";
  std::string shown;
  for (char b : bytes)
    if (!appendUtf8Of(static_cast<uint8_t>(b), shown)) shown += '?';
  return shown;
}

}  // namespace

CharacterHolder::CharacterHolder(std::string_view file, bool transliterate,
                                 const CharacterTable* table)
    : file_(file), transliterate_(transliterate), table_(table) {
  if (!table) return;
  for (int b = 0; b < kByteValues; ++b)
    if (table->codePoint[b] != cp437ToUnicode(static_cast<uint8_t>(b)))
      ownBytes_.emplace_back(table->codePoint[b], static_cast<uint8_t>(b));
  std::sort(ownBytes_.begin(), ownBytes_.end());
}

Diagnostic CharacterHolder::diagnosticAt(const SourcePlace& place) const {
  int column = countCharacters(place.line.substr(0, place.at)) + 1;
  return {Severity::Error, file_, place.lineNumber, column, {}};
}

void CharacterHolder::holdComposed(std::string_view utf8, const SourcePlace& place,
                                   std::string& text) {
  composed_.clear();
  appendComposed(utf8, composed_);
  // Where NFC changed nothing, each character has a place of its own; else all have the first.
  bool ownPlaces = static_cast<size_t>(countCharacters(utf8)) == composed_.size();
  size_t at = 0;
  for (char32_t c : composed_) {
    hold(c, {place.line, place.lineNumber, place.at + at}, text);
    if (!ownPlaces) continue;
    int length = 1;
    decodeUtf8(utf8, at, length);
    at += static_cast<size_t>(length);
  }
}

void CharacterHolder::hold(char32_t c, const SourcePlace& place, std::string& text) {
  if (int b = cp437Of(c); b >= 0) return put(static_cast<uint8_t>(b), text);
  switch (cellFitOf(c)) {
    case CellFit::One:
      return holdOwn(c, place, text);
    case CellFit::Wide:
      if (char32_t narrow = narrowSymbolOf(c)) return hold(narrow, place, text);
      return cannotHold(c, Problem::Wide, place, text);
    case CellFit::Dropped:
      return;
    case CellFit::NoCell:
      return cannotHold(c, Problem::NoCell, place, text);
    case CellFit::Control:
      return cannotHold(c, Problem::Control, place, text);
    case CellFit::Unassigned:
      break;
  }
  cannotHold(c, Problem::Unassigned, place, text);
}

void CharacterHolder::holdOwn(char32_t c, const SourcePlace& place, std::string& text) {
  if (!table_) {
    if (!ownFirst_.contains(c)) ownFirst_.emplace(c, diagnosticAt(place));
    return put(kPlaceholder, text);
  }
  auto own = std::lower_bound(ownBytes_.begin(), ownBytes_.end(), std::pair{c, uint8_t{0}});
  if (own != ownBytes_.end() && own->first == c) return put(own->second, text);
  cannotHold(c, Problem::NoRoom, place, text);
}

// The nearest form of a character the document cannot hold: nothing for one that shows
// nothing; for one its table had no room for, its nearest form where every byte of it keeps its
// code page 437 meaning in this document; '?' for the rest.
std::string CharacterHolder::formOf(char32_t c, Problem problem) const {
  if (problem == Problem::NoCell) return {};
  if (problem != Problem::NoRoom) return "?";
  std::string form = transliterationOf(c);
  bool kept = std::all_of(form.begin(), form.end(), [&](char b) {
    auto byte = static_cast<uint8_t>(b);
    return byte < 0x80 || table_->codePoint[byte] == cp437ToUnicode(byte);
  });
  return form.empty() || !kept ? "?" : form;
}

void CharacterHolder::cannotHold(char32_t c, Problem problem, const SourcePlace& place,
                                 std::string& text) {
  auto [found, added] = kinds_.try_emplace(c);
  Kind& kind = found->second;
  if (added) kind = {c, problem, formOf(c, problem), diagnosticAt(place), 0};
  ++kind.count;
  if (!transliterate_) return;  // the build fails; the text is never written
  for (char b : kind.form) put(static_cast<uint8_t>(b), text);
}

std::vector<char32_t> CharacterHolder::ownCharacters() const {
  std::vector<char32_t> characters;
  for (const auto& [c, first] : ownFirst_) characters.push_back(c);
  return characters;
}

Diagnostic CharacterHolder::noRoomError(const std::vector<char32_t>& own, size_t fitted) const {
  Diagnostic d = ownFirst_.at(own[fitted]);
  d.message = "the document needs " + formatCount(own.size()) +
              " characters that code page 437 lacks, and " + formatCount(fitted) +
              " fit; the first that does not is " + nameOf(own[fitted]);
  return d;
}

UsedBytes CharacterHolder::usedBytes() const {
  UsedBytes used{};
  for (int b = 0; b < kByteValues; ++b) used[b] = byteCount_[b] > 0;
  return used;
}

// What the messages say of a kind of character: its name and why no document holds it.
std::string CharacterHolder::described(const Kind& kind) {
  switch (kind.problem) {
    case Problem::Wide:
      return nameOf(kind.character) + " takes two cells, and a document's characters take one";
    case Problem::NoCell:
      return "character " + codeOf(kind.character) + " takes no cell of its own";
    case Problem::Control:
      return "control character " + codeOf(kind.character);
    case Problem::Unassigned:
      return codeOf(kind.character) + " is no assigned Unicode character";
    case Problem::NoRoom:
      break;
  }
  return nameOf(kind.character) + " has no room left in the document's character table";
}

Diagnostic CharacterHolder::reported(const Kind& kind) const {
  std::string more =
      kind.count > 1 ? " here and " + std::to_string(kind.count - 1) + " more times" : "";
  std::string form = spelledOut(kind.form);
  Diagnostic d = kind.first;
  if (transliterate_) {
    d.severity = Severity::Warning;
    d.message = described(kind) + "; " + (form.empty() ? "left out" : "written as " + form) + more;
  } else {
    d.message = described(kind) + more + "; --transliterate " +
                (form.empty() ? "leaves it out" : "writes it as " + form);
  }
  return d;
}

void CharacterHolder::report(Diagnostics& warnings, std::vector<Diagnostic>& errors) const {
  for (const auto& [c, kind] : kinds_)
    (transliterate_ ? warnings : errors).push_back(reported(kind));
}

// How the characters of a source become the bytes of its document: a code page 437 character its
// byte, a character code page 437 lacks the byte the document's own table gives it, and what no
// document can hold (a wide character, one that takes no cell) an error, or its nearest form.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/diagnostic.h"
#include "compiler/own_characters.h"
#include "doc/character_table.h"

// Where a character stands: the source line, its number, the byte offset in it.
struct SourcePlace {
  std::string_view line;
  int lineNumber = 0;
  size_t at = 0;
};

class CharacterHolder {
 public:
  // table null: the document's own characters are not known yet; each is counted and written
  // as a placeholder byte of the same length. transliterate: what a document cannot hold takes
  // its nearest form, with a warning, instead of being an error.
  CharacterHolder(std::string_view file, bool transliterate, const CharacterTable* table);

  // Appends byte b to text.
  void put(uint8_t b, std::string& text) {
    text += static_cast<char>(b);
    ++byteCount_[b];
  }
  // Takes back the last byte of text, put there by put.
  void takeBack(std::string& text) {
    --byteCount_[static_cast<uint8_t>(text.back())];
    text.pop_back();
  }
  // Appends the bytes of the characters of utf8 (valid UTF-8: a character and those that join
  // it, found at place) in their NFC form.
  void holdComposed(std::string_view utf8, const SourcePlace& place, std::string& text);

  // The characters of the document's own so far, ascending, and the bytes its texts hold.
  std::vector<char32_t> ownCharacters() const;
  UsedBytes usedBytes() const;
  // The error of a document whose own characters (ownCharacters) are more than the fitted that
  // its table has room for, at the first place of the first that has none.
  Diagnostic noRoomError(const std::vector<char32_t>& own, size_t fitted) const;

  // Whether a character the document cannot hold came, without transliterate.
  bool failed() const { return !transliterate_ && !kinds_.empty(); }
  // Each character a document cannot hold, once with how many more times it came: warnings
  // when they were transliterated, else errors.
  void report(Diagnostics& warnings, std::vector<Diagnostic>& errors) const;

 private:
  enum class Problem { Wide, NoCell, Control, Unassigned, NoRoom };
  struct Kind {
    char32_t character = 0;
    Problem problem = Problem::Wide;
    std::string form;  // what was written for it under transliterate
    Diagnostic first;
    int count = 0;
  };

  void hold(char32_t c, const SourcePlace& place, std::string& text);
  void holdOwn(char32_t c, const SourcePlace& place, std::string& text);
  void cannotHold(char32_t c, Problem problem, const SourcePlace& place, std::string& text);
  std::string formOf(char32_t c, Problem problem) const;
  static std::string described(const Kind& kind);
  Diagnostic reported(const Kind& kind) const;
  Diagnostic diagnosticAt(const SourcePlace& place) const;

  std::string file_;
  bool transliterate_;
  const CharacterTable* table_;
  std::vector<std::pair<char32_t, uint8_t>> ownBytes_;  // the table's own characters, sorted
  std::array<uint32_t, kByteValues> byteCount_{};
  std::map<char32_t, Diagnostic> ownFirst_;
  std::map<char32_t, Kind> kinds_;
  std::u32string composed_;
};

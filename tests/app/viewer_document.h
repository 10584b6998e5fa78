// A small compiled document written to a temporary file and opened as the viewer's document, for
// the viewer tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "doc/character_table.h"
#include "doc/format.h"
#include "platform/machine.h"
#include "support/temp_directory.h"

struct ViewerEntry {
  std::string title;
  std::string text;
  uint16_t flags = 0;
  int16_t menuKey = 0;
  int16_t submenuKey = 0;
  int16_t width = -1;  // -1: computed from the text as the compiler does
  uint16_t frameAttribute = 0;
  uint16_t textAttribute = 0;
};

// The viewer's templates as they are before start-up colours them (other tests may have).
void resetViewerTemplates();

// A character of a test document's own: the byte it takes, its code point and its nearest code
// page 437 byte.
struct OwnCharacter {
  uint8_t byte;
  char32_t codePoint;
  uint8_t nearest = '?';
};

// The table a document with these characters carries: every other byte code page 437's (its
// nearest form itself), each letter's other case the byte of the C library's other case of it,
// where the table has one.
CharacterTable characterTableOf(const std::vector<OwnCharacter>& own);
// UTF-8 text in the bytes of a document with this table.
std::string documentBytes(const CharacterTable& table, std::string_view utf8);

// The menu key of the character table's record in the test documents.
inline constexpr int16_t kCharacterTableKey = 3000;

// Writes the document into a temporary directory and opens it with openDocument (resetting the
// templates first); closes and removes it again on destruction, and the screen has code page
// 437's characters again.
class ViewerDocument {
 public:
  explicit ViewerDocument(const std::vector<ViewerEntry>& entries, DocumentHeader header = {});
  // The same with the table in a record of its own, the first, which the header names.
  ViewerDocument(const std::vector<ViewerEntry>& entries, const CharacterTable& table,
                 DocumentHeader header = {});
  ~ViewerDocument();
  ViewerDocument(const ViewerDocument&) = delete;
  ViewerDocument& operator=(const ViewerDocument&) = delete;
  bool opened() const { return opened_; }

 private:
  TempDirectory directory_;
  bool opened_ = false;
};

// The record of an entry as the document holds it (offsets aside).
EntryRecord recordOf(const ViewerEntry& entry);

// The open document as writePlainText writes it.
std::string plainText();

// Names in the directory, "." and ".." left out, sorted.
std::vector<std::string> directoryEntries(const std::string& path);

// The screen and the cursor at each key read.
struct KeySnapshot {
  std::vector<std::string> rows;  // as screenLines gives them
  std::vector<uint8_t> grid;      // as gridSnapshot gives it
  int columns = kGridColumns;     // the grid's
  int column = 0;                 // cursor, 0-based
  int row = 0;
  uint8_t character(int atColumn, int atRow) const;
  uint8_t attribute(int atColumn, int atRow) const;
  // count cells of one row as raw code page 437 characters.
  std::string cells(int atColumn, int atRow, int count) const;
  // The whole screen as one text, rows joined by line feeds, to search in.
  std::string text() const;
};

// Installs itself between the machine and the headless backend's key source and keeps a
// snapshot every time a key is taken: snapshots[i] is the screen the reader saw when pressing
// key i.
// Install it after the headless screen; one at a time.
class KeyLog {
 public:
  KeyLog();
  ~KeyLog();
  KeyLog(const KeyLog&) = delete;
  KeyLog& operator=(const KeyLog&) = delete;
  std::vector<KeySnapshot> snapshots;
  const KeySnapshot& at(size_t i) const;  // a failing test rather than a crash when missing

 private:
  static uint16_t takeKey(void* context);
  uint16_t (*original_)(void*) = nullptr;
};

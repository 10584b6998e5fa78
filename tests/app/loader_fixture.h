// Documents for the loader and start-up tests: built by the writer, written to temporary files.
#pragma once

#include <string>
#include <vector>

#include "doc/format.h"
#include "support/temp_directory.h"

struct LoaderEntry {
  int16_t menuKey = 0;
  std::string text;
  const char* title = "Entry";
  uint16_t textAttribute = 0;
};

inline std::string loaderDocument(const std::vector<LoaderEntry>& entries, int16_t introKey = 0,
                                  int16_t statusKey = 0, const char* title = "Test document") {
  DocumentHeader header;
  setTitle(header.title, kDocumentTitleSize, title);
  header.introKey = introKey;
  header.statusKey = statusKey;
  std::vector<EntryRecord> records;
  std::vector<std::string> texts;
  for (const LoaderEntry& e : entries) {
    EntryRecord r;
    r.menuKey = e.menuKey;
    r.textAttribute = e.textAttribute;
    r.width = static_cast<int16_t>(computeTextWidth(e.text));
    setTitle(r.title, kEntryTitleSize, e.title);
    records.push_back(r);
    texts.push_back(e.text);
  }
  return writeDocument(header, records, texts);
}

// A DOS image of imageLength bytes ("MZ" and its page counts) with attached bytes behind it.
inline std::string loaderDosImage(size_t imageLength, const std::string& attached) {
  std::string bytes(imageLength, '\0');
  uint16_t lastPage = static_cast<uint16_t>(imageLength % 512);
  uint16_t pages = static_cast<uint16_t>((imageLength + 511) / 512);
  bytes[0] = 'M';
  bytes[1] = 'Z';
  bytes[2] = static_cast<char>(lastPage & 0xFF);
  bytes[3] = static_cast<char>(lastPage >> 8);
  bytes[4] = static_cast<char>(pages & 0xFF);
  bytes[5] = static_cast<char>(pages >> 8);
  return bytes + attached;
}

// A file that lives as long as the object.
struct LoaderFile {
  TempDirectory directory;
  std::string path;
  explicit LoaderFile(const std::string& bytes) : path(directory.write("document", bytes)) {}
};

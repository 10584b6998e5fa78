// Arbitrary files as documents: the tool's reader (every record and text, then dump) and the
// viewer's loader (every record by index and through the table, every text, lookups by key).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/document.h"
#include "compiler/extract.h"
#include "export/dump.h"
#include "files/document_file.h"
#include "memory_file.h"

namespace {

// A lookup by key walks the whole table: a few of them are enough to try it on every kind of
// record, and all of them would make an input of many records square in time.
constexpr int kLookups = 8;

void readWithTheTool(const MemoryFile& file) {
  Diagnostics warnings;
  try {
    LoadedDocument loaded = loadDocumentFile(file.path(), warnings);
    if (loaded.document.records.size() != loaded.document.texts.size()) std::abort();
    std::string table = dumpDocument(loaded.document);
    if (table.empty()) std::abort();
  } catch (const ToolError&) {
    // No document in the file: reported, which is all the tool owes it.
  }
}

void readWithTheViewer(const MemoryFile& file) {
  if (openDocument(file.path().c_str()) != 1) return;
  RecordTable table = openEntryTable();
  for (int i = 0; i < entryCount; ++i) {
    EntryRecord byIndex;
    EntryRecord inTable;
    bool one = readEntryRecord(i, byIndex) == 1;
    bool other = readTableRecord(table, i, inTable);
    // Both ways read the same bytes of the same file.
    if (one != other) std::abort();
    if (!one) continue;
    std::free(readEntryText(byIndex));
    if (i >= kLookups) continue;
    EntryRecord found;
    std::free(findEntryByKey(byIndex.menuKey, found));
  }
  closeRecordTable(table);
  for (int16_t key :
       {documentHeader.introKey, documentHeader.statusKey, documentHeader.editHelpKey}) {
    EntryRecord found;
    std::free(findEntryByKey(key, found));
  }
  closeDocument();
}

}  // namespace

// The viewer's loader tells standard output when a file holds no document; that is no finding.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFile file(data, size);
  readWithTheTool(file);
  readWithTheViewer(file);
  return 0;
}

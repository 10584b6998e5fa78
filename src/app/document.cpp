#include "app/document.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/document_characters.h"

std::FILE* documentFile = nullptr;
uint32_t documentBase = 0;
DocumentHeader documentHeader;
int entryCount = 0;
EntryRecord entryBuffer;
int32_t characterTableIndex = -1;

namespace {

int64_t documentEnd = 0;  // the file's length when it was opened

constexpr int64_t kLeastAttachment = 16;

void reportNoDocument() {
  std::printf("\n%s\n", kViewerBanner);
  std::fputs("Readme error: no attached data.\n", stdout);
  std::fflush(stdout);
}

int recordsThatFit(int16_t declared, int64_t behind) {
  if (declared <= 0 || behind < static_cast<int64_t>(kHeaderSize)) return 0;
  int64_t fit = (behind - static_cast<int64_t>(kHeaderSize)) / static_cast<int64_t>(kRecordSize);
  return fit < declared ? static_cast<int>(fit) : declared;
}

// The first record in file order whose menuKey is key goes into record; its index, or -1.
int32_t findRecordByKey(int16_t key, EntryRecord& record) {
  RecordTable table = openEntryTable();
  int32_t found = -1;
  for (int32_t i = 0; i < entryCount && found < 0; ++i) {
    if (!readTableRecord(table, i, record)) break;
    if (record.menuKey == key) found = i;
  }
  closeRecordTable(table);
  return found;
}

// The character table's record, read whole: a text cut short by the end of the file is no table.
bool readCharacterTable(const EntryRecord& record, CharacterTable& table) {
  std::vector<uint8_t> text(record.textLength);
  int64_t start = int64_t{documentBase} + record.textOffset;
  return readExactly(documentFile, start, text.data(), text.size()) &&
         decodeCharacterTable(text, table);
}

// A document without a table, or whose key names no record or a text that is no table, has the
// characters of code page 437.
void loadCharacterTable() {
  characterTableIndex = -1;
  CharacterTable table;
  EntryRecord record;
  int16_t key = documentHeader.characterTableKey;
  int32_t index = key != 0 ? findRecordByKey(key, record) : -1;
  bool found = index >= 0 && readCharacterTable(record, table);
  useCharacterTable(found ? &table : nullptr);
  if (found) characterTableIndex = index;
}

}  // namespace

int openDocumentQuietly(const char* path) {
  closeDocument();
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) return 0;
  DocumentLocation where = locateDocument(file);
  DocumentHeader header;
  int found = 1;
  if (where.base < 0 || where.base > UINT32_MAX || where.behind() < kLeastAttachment)
    found = kNoAttachedData;
  else if (!readHeaderAt(file, where.base, header))
    found = kHeaderCut;
  if (found != 1) {
    std::fclose(file);
    return found;
  }
  documentFile = file;
  documentBase = static_cast<uint32_t>(where.base);
  documentEnd = where.fileLength;
  documentHeader = header;
  entryCount = recordsThatFit(header.entryCount, where.behind());
  loadCharacterTable();
  return 1;
}

int openDocument(const char* path) {
  int found = openDocumentQuietly(path);
  if (found == kNoAttachedData) reportNoDocument();
  return found == 1 ? 1 : 0;
}

void closeDocument() {
  if (documentFile) std::fclose(documentFile);
  documentFile = nullptr;
  entryCount = 0;
  characterTableIndex = -1;
}

int readEntryRecord(int index, EntryRecord& record) {
  if (!documentFile || index < 0 || index >= entryCount) return 0;
  return readRecordAt(documentFile, documentBase, index, record) ? 1 : 0;
}

RecordTable openEntryTable() {
  return openRecordTable(documentFile, documentBase, documentFile ? entryCount : 0);
}

char* readEntryText(const EntryRecord& record) {
  if (!documentFile) return nullptr;
  int64_t start = int64_t{documentBase} + record.textOffset;
  if (start > documentEnd || (start == documentEnd && record.textLength > 0)) return nullptr;
  auto* text = static_cast<char*>(std::malloc(size_t{record.textLength} + 16));
  if (!text) return nullptr;
  size_t got = readSome(documentFile, start, text, record.textLength);
  text[got] = '\0';
  return text;
}

char* findEntryByKey(int16_t key, EntryRecord& record) {
  return findRecordByKey(key, record) >= 0 ? readEntryText(record) : nullptr;
}

/*
 * Opens one document at a time and serves its records and texts straight from the file. Opening
 * locates the document, checks it, fills the shared globals and then puts its character table in
 * force; the readers below depend on those globals, and closing sets the record count to 0 so that
 * they find nothing. Lookups by key or title walk the record table in file order and stop at the
 * first match. Titles are compared through the case table that the opened document set up.
 */
#include "app/document.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/document_characters.h"
#include "input/keyboard.h"

std::FILE* documentFile = nullptr;
uint32_t documentBase = 0;
DocumentHeader documentHeader;
int entryCount = 0;
EntryRecord entryBuffer;
int32_t characterTableIndex = -1;

namespace {

int64_t documentEnd = 0;  // the file's length when it was opened

// The last name findEntryByTitle looked up and what it found: the entry window asks again at
// every key while the cursor stands on a mark. Forgotten when a document opens or closes.
struct TitleLookup {
  char name[kEntryTitleSize] = {};
  size_t length = 0;
  int32_t found = -1;
  bool valid = false;
};
TitleLookup lastLookup;

constexpr int64_t kLeastAttachment = 16;

void reportNoDocument() {
  std::printf("\n%s\n", kViewerBanner);
  std::fputs("Readme error: no attached data.\n", stdout);
  std::fflush(stdout);
}

// The header's count is a claim, the file's length the limit: a count of 10 with room behind the
// header for three and a half records gives 3.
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
    // A record that cannot be read ends the walk, and the key counts as not found.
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
  // Null brings code page 437 back, so the characters of a document opened earlier do not carry
  // over.
  useCharacterTable(found ? &table : nullptr);
  // Set after the text has decoded: a record that the key names but that holds no table stays an
  // ordinary entry.
  if (found) characterTableIndex = index;
}

}  // namespace

int openDocumentQuietly(const char* path) {
  // The former document goes first, so a failed open leaves none open.
  closeDocument();
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) return 0;
  DocumentLocation where = locateDocument(file);
  DocumentHeader header;
  int found = 1;
  // The base is checked here because it is narrowed to 32 bits below.
  if (where.base < 0 || where.base > UINT32_MAX || where.behind() < kLeastAttachment)
    found = kNoAttachedData;
  else if (!readHeaderAt(file, where.base, header))
    found = kHeaderCut;
  if (found != 1) {
    std::fclose(file);
    return found;
  }
  documentFile = file;
  lastLookup = {};
  documentBase = static_cast<uint32_t>(where.base);
  documentEnd = where.fileLength;
  documentHeader = header;
  entryCount = recordsThatFit(header.entryCount, where.behind());
  // Must come last: the walk for the key and the read of the text use the file, base, header and
  // count set above.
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
  lastLookup = {};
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
  // With the end at 1000, an empty text at 1000 is still a text, 5 bytes at 1000 are null, and 50
  // bytes at 990 give the 10 that exist.
  if (start > documentEnd || (start == documentEnd && record.textLength > 0)) return nullptr;
  auto* text = static_cast<char*>(std::malloc(size_t{record.textLength} + 16));
  if (!text) return nullptr;
  size_t got = readSome(documentFile, start, text, record.textLength);
  text[got] = '\0';
  return text;
}

bool isEntryRecord(int32_t index, const EntryRecord& record) {
  return record.role == 0 && index != characterTableIndex;
}

namespace {

// Two titles alike but for case and display marks.
bool sameTitle(std::string_view a, std::string_view b) {
  const std::array<uint8_t, 256>& upper = upperTable();
  size_t i = 0;
  size_t j = 0;
  for (;;) {
    // Each side skips its own marks before anything is compared, so marks need not stand at the
    // same places, and those after the last letter do not make titles differ.
    MarkStep x = markStep(a, i);
    MarkStep y = markStep(b, j);
    if (x.kind != MarkKind::Character && x.kind != MarkKind::End) {
      i += x.length;
      continue;
    }
    if (y.kind != MarkKind::Character && y.kind != MarkKind::End) {
      j += y.length;
      continue;
    }
    if (x.kind == MarkKind::End || y.kind == MarkKind::End) return x.kind == y.kind;
    if (upper[x.byte] != upper[y.byte]) return false;
    i += x.length;
    j += y.length;
  }
}

}  // namespace

int32_t findEntryByTitle(std::string_view name) {
  // The upper limit also keeps the name within lastLookup's buffer.
  if (name.empty() || name.size() >= kEntryTitleSize) return -1;
  // Compared byte for byte, so the same title in another case walks the table again; a remembered
  // miss is answered from here too.
  if (lastLookup.valid && std::string_view(lastLookup.name, lastLookup.length) == name)
    return lastLookup.found;
  RecordTable table = openEntryTable();
  int32_t found = -1;
  EntryRecord record;
  for (int32_t i = 0; i < entryCount && found < 0; ++i) {
    if (!readTableRecord(table, i, record)) break;
    // A statusKey of 0 means no status line; without that test every record with menuKey 0 would
    // be passed over.
    bool status = documentHeader.statusKey != 0 && record.menuKey == documentHeader.statusKey;
    if (isEntryRecord(i, record) && !status && sameTitle(recordTitle(record), name)) found = i;
  }
  closeRecordTable(table);
  std::memcpy(lastLookup.name, name.data(), name.size());
  lastLookup.length = name.size();
  lastLookup.found = found;
  lastLookup.valid = true;
  return found;
}

bool readMenuNameRecord(EntryRecord& record) {
  // The last record is read into the caller's buffer even when its role makes the answer false.
  return entryCount > 0 && readEntryRecord(entryCount - 1, record) &&
         record.role == RecordRoleMenuName;
}

char* findEntryByKey(int16_t key, EntryRecord& record) {
  // Null can also mean that the key was found but its text could not be read.
  return findRecordByKey(key, record) >= 0 ? readEntryText(record) : nullptr;
}

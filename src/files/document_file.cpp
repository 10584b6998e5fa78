/*
 * Loads a compiled document into memory and names the kind of image it lies behind. The document
 * is located first, then its header is read, and the entry count found there bounds the reading of
 * records and texts. A file without a readable header throws, while a cut-off record or text adds
 * a warning and what was read so far is kept.
 */
#include "files/document_file.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "files/viewer_image.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

void readRecords(std::FILE* file, const std::string& path, LoadedDocument& loaded,
                 Diagnostics& warnings) {
  auto warn = [&](std::string message) {
    warnings.push_back({Severity::Warning, path, 0, 0, std::move(message)});
  };
  const DocumentLocation& where = loaded.where;
  CompiledDocument& doc = loaded.document;
  // A negative count reads as no entries; the header keeps its stored value, so records.size() may
  // differ from it.
  int declared = doc.header.entryCount < 0 ? 0 : doc.header.entryCount;
  RecordTable table = openRecordTable(file, where.base, declared);
  for (int i = 0; i < declared; ++i) {
    EntryRecord record;
    if (!readTableRecord(table, i, record)) {
      warn("the file ends inside record " + std::to_string(i) + " of " + std::to_string(declared));
      break;
    }
    // Room only for the bytes the file can hold, so that many records claiming long texts
    // cannot make a small file take gigabytes.
    int64_t start = where.base + int64_t{record.textOffset};
    // An offset beyond the end leaves 0 bytes. With 100 bytes left and a textLength of 300, 100
    // are asked for and, if all arrive, the warning says 200.
    int64_t available = std::max<int64_t>(0, where.fileLength - start);
    std::string text(static_cast<size_t>(std::min<int64_t>(record.textLength, available)), '\0');
    size_t got = readSome(file, start, text.data(), text.size());
    text.resize(got);
    if (got < record.textLength)
      warn("the text of record " + std::to_string(i) + " is cut short by " +
           std::to_string(record.textLength - got) + " bytes");
    // Both vectors grow together, so one index serves a record and its text, even a shortened one.
    doc.records.push_back(record);
    doc.texts.push_back(std::move(text));
  }
  closeRecordTable(table);
}

}  // namespace

std::string imageKindName(const DocumentLocation& where) {
  switch (where.kind) {
    case ImageKind::Dos:
      return "DOS image";
    case ImageKind::Elf:
      return "ELF image for " + machineName(where.machine);
    case ImageKind::BareDocument:
      return "bare document";
    case ImageKind::Unknown:
      break;
  }
  return "unknown file";
}

LoadedDocument loadDocumentFile(const std::string& path, Diagnostics& warnings) {
  LoadedDocument loaded;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw systemError(path);
  loaded.where = locateDocument(file.get());
  // The order matters: the header is read only once base is not negative and enough bytes lie
  // behind it.
  if (loaded.where.kind == ImageKind::Unknown || loaded.where.base < 0 ||
      loaded.where.behind() < static_cast<int64_t>(kHeaderSize) ||
      !readHeaderAt(file.get(), loaded.where.base, loaded.document.header))
    throw ToolError(path, std::string(kNoDocumentInFile));
  readRecords(file.get(), path, loaded, warnings);
  return loaded;
}

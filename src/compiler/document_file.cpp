/*
 * Finds a compiled document in a file and reads its header, records and texts, failing only when
 * the file won't open or holds no document, and listing later damage in problems beside what was
 * readable.
 */
#include "compiler/document_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool readRecords(std::FILE* file, LoadedDocument& loaded) {
  const DocumentLocation& where = loaded.where;
  CompiledDocument& doc = loaded.document;
  // A negative count in the header reads as no records.
  int declared = doc.header.entryCount < 0 ? 0 : doc.header.entryCount;
  for (int i = 0; i < declared; ++i) {
    EntryRecord record;
    if (!readRecordAt(file, where.base, i, record)) {
      loaded.problems.push_back("the file ends inside record " + std::to_string(i) + " of " +
                                std::to_string(declared));
      break;
    }
    std::string text(record.textLength, '\0');
    // Text offsets count from the document's base, not the start of the file.
    size_t got = readSome(file, where.base + record.textOffset, text.data(), text.size());
    if (got < text.size()) {
      loaded.problems.push_back("the text of record " + std::to_string(i) + " is cut short by " +
                                std::to_string(text.size() - got) + " bytes");
      // With textLength 100 and 60 bytes read, the problem says 40 and the text keeps 60.
      text.resize(got);
    }
    // Both are pushed together, so texts[i] belongs to records[i].
    doc.records.push_back(record);
    doc.texts.push_back(std::move(text));
  }
  return true;
}

}  // namespace

const char* imageKindName(ImageKind kind) {
  switch (kind) {
    case ImageKind::Dos:
      return "DOS image";
    case ImageKind::Elf:
      return "ELF image";
    case ImageKind::BareDocument:
      return "bare document";
    case ImageKind::Unknown:
      break;
  }
  return "unknown file";
}

bool loadDocumentFile(const std::string& path, LoadedDocument& loaded, std::string& message) {
  loaded = LoadedDocument{};
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    message = path + ": " + std::strerror(errno);
    return false;
  }
  loaded.where = locateDocument(file.get());
  // The order matters: the header is read only once base is not negative and kHeaderSize bytes lie
  // behind it.
  if (loaded.where.kind == ImageKind::Unknown || loaded.where.base < 0 ||
      loaded.where.behind() < static_cast<int64_t>(kHeaderSize) ||
      !readHeaderAt(file.get(), loaded.where.base, loaded.document.header)) {
    message = path + ": no compiled document in this file";
    return false;
  }
  return readRecords(file.get(), loaded);
}

/*
 * One valid compiled document is damaged in 400 repeatable ways, and the results can be passed
 * through the file loader to keep those it still accepts.
 */
#include "support/damaged_documents.h"

#include <random>

#include "support/temp_directory.h"

std::vector<std::string> damagedDocuments() {
  Diagnostics ignored;
  const std::string original = layOutDocument(
      compileSource("@document Damaged\n@intro Hello\nintro\n@status\n\\hF1\\h help\n"
                    "@menu Sub {print}\n@topic In {frame=double}\n[x] caf\xC3\xA9\n@end\n"
                    "@topic Last\n\\x01\\x7F\n",
                    "", ignored));
  // The fixed seed repeats the same damage each run; adding or moving a draw changes the documents
  // after it.
  std::mt19937 rng(7);
  std::vector<std::string> documents;
  for (int n = 0; n < 400; ++n) {
    std::string bytes = original;
    switch (rng() % 3) {
      case 0:
        for (auto k = static_cast<int>(1 + rng() % 6); k > 0; --k)
          bytes[rng() % bytes.size()] = char(rng());
        break;
      case 1:  // a count, offset or length at an extreme
        // Overwrites two adjacent bytes. The furthest offset, kHeaderSize + 5 * kRecordSize + 5,
        // must stay inside the original, as indexing is unchecked.
        for (size_t k = 0, at = (rng() % 2 ? 122 : kHeaderSize + kRecordSize * (rng() % 6)) +
                                (rng() % 3) * 2;
             k < 2; ++k)
          bytes[at + k] = rng() % 2 ? '\xFF' : '\x7F';
        break;
      default:
        // The new length is always shorter and can be 0.
        bytes.resize(rng() % bytes.size());
        break;
    }
    documents.push_back(bytes);
  }
  return documents;
}

std::vector<CompiledDocument> readableDamagedDocuments() {
  std::vector<CompiledDocument> readable;
  for (const std::string& bytes : damagedDocuments()) {
    // Only ToolError counts as a refusal; other exceptions reach the caller.
    try {
      Diagnostics ignored;
      readable.push_back(loadDocumentBytes(bytes, ignored).document);
    } catch (const ToolError&) {
      // refused: the reader's own test checks how
    }
  }
  return readable;
}

LoadedDocument loadDocumentBytes(const std::string& bytes, Diagnostics& warnings) {
  TempDirectory directory;
  return loadDocumentFile(directory.write("document", bytes), warnings);
}

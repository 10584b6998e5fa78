#include "files/document_writer.h"

#include "compiler/diagnostic.h"

DocumentWriter::DocumentWriter(OutputFile* output, std::string_view stub, int entries)
    : output_(output),
      headAt_(stub.size()),
      offset_(stub.size() + kHeaderSize + kRecordSize * static_cast<uint64_t>(entries)) {
  pending_.reserve(kBlockSize);
  write(0, stub);
}

void DocumentWriter::write(uint64_t offset, std::string_view bytes) {
  if (!output_) return;
  try {
    output_->writeAt(offset, bytes);
  } catch (const ToolError&) {
    fault_ = std::current_exception();
    output_ = nullptr;
  }
}

// Texts go out a block at a time: one system call per entry would cost more than the copy.
void DocumentWriter::flush() {
  write(offset_, pending_);
  offset_ += pending_.size();
  pending_.clear();
}

void DocumentWriter::addText(std::string_view text) {
  if (pending_.size() + text.size() > kBlockSize) flush();
  pending_ += text;
}

void DocumentWriter::finish(const DocumentHeader& header, std::span<const EntryRecord> records) {
  flush();
  write(headAt_, writeDocumentHead(header, records));
  if (fault_) std::rethrow_exception(fault_);
}

/*
 * Streams texts to the output in blocks and puts the header and records, known last, into the gap
 * left before them. Calls run addText for each entry, then finish; restart in between begins the
 * texts anew.
 */
#include "files/document_writer.h"

#include "compiler/diagnostic.h"

uint64_t DocumentWriter::textsAt(uint64_t headAt, int entries) {
  return headAt + kHeaderSize + kRecordSize * static_cast<uint64_t>(entries);
}

DocumentWriter::DocumentWriter(OutputFile* output, std::string_view stub, int entries)
    : output_(output), headAt_(stub.size()), offset_(textsAt(stub.size(), entries)) {
  pending_.reserve(kBlockSize);
  write(0, stub);
}

template <typename Step>
void DocumentWriter::onOutput(Step step) {
  // A null output_ turns each later step into a no-op, so fault_ keeps the first fault.
  if (!output_) return;
  try {
    step(*output_);
  } catch (const ToolError&) {
    fault_ = std::current_exception();
    output_ = nullptr;
  }
}

void DocumentWriter::write(uint64_t offset, std::string_view bytes) {
  onOutput([&](OutputFile& output) { output.writeAt(offset, bytes); });
}

// Texts go out a block at a time: one system call per entry would cost more than the copy.
void DocumentWriter::flush() {
  write(offset_, pending_);
  offset_ += pending_.size();
  pending_.clear();
}

void DocumentWriter::addText(std::string_view text) {
  // A text larger than a block is still held whole in pending_ and goes out at the next flush.
  if (pending_.size() + text.size() > kBlockSize) flush();
  pending_ += text;
}

void DocumentWriter::restart(int entries) {
  pending_.clear();
  offset_ = textsAt(headAt_, entries);
  onOutput([&](OutputFile& output) { output.truncate(headAt_); });
}

void DocumentWriter::finish(const DocumentHeader& header, std::span<const EntryRecord> records) {
  flush();
  write(headAt_, writeDocumentHead(header, records));
  if (fault_) std::rethrow_exception(fault_);
}

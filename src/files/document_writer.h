// A document written into its output while it is compiled, so that no more than an entry's text
// and a block of output are held at a time.
#pragma once

#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "doc/format.h"
#include "files/output_file.h"

// The output gets the stub, then each entry's text as it comes, behind room for the header and
// entries records; finish writes those once every record is known. The bytes are those of
// writeDocument behind the stub.
//
// A fault of the output is kept until finish: a fault of the source found while the texts are
// written is the one to report, as if nothing had been written before the source was compiled.
class DocumentWriter {
 public:
  // output null: the texts are dropped (the build fails anyway, with a fault found first).
  DocumentWriter(OutputFile* output, std::string_view stub, int entries);

  // The text of the next entry, in record order.
  void addText(std::string_view text);
  // Drops the texts added so far: the document will have entries records, and its texts come
  // again from the first.
  void restart(int entries);
  // Writes the header and records, or throws the output's first fault. Pre: records.size() is
  // the entries given, their textLength the sizes of the texts added.
  void finish(const DocumentHeader& header, std::span<const EntryRecord> records);

 private:
  // Runs step on the output unless a step before failed; the first fault waits for finish.
  template <typename Step>
  void onOutput(Step step);
  void write(uint64_t offset, std::string_view bytes);
  void flush();
  static uint64_t textsAt(uint64_t headAt, int entries);

  static constexpr size_t kBlockSize = size_t{1} << 20;

  OutputFile* output_;
  uint64_t headAt_;
  uint64_t offset_;      // where pending_ goes
  std::string pending_;  // texts not yet written
  std::exception_ptr fault_;
};

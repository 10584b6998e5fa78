// The fuzz input as the document selfdoc export reads: a file opened as the viewer's document,
// for the programs that check the three export forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/document.h"
#include "memory_file.h"

// The input opened as the viewer's document for as long as the object lives.
class ExportedDocument {
 public:
  ExportedDocument(const uint8_t* data, size_t size) : file_(data, size) {
    silenceStandardOutput();
    open_ = openDocument(file_.path().c_str()) == 1;
  }
  ~ExportedDocument() {
    if (open_) closeDocument();
  }
  ExportedDocument(const ExportedDocument&) = delete;
  ExportedDocument& operator=(const ExportedDocument&) = delete;
  bool open() const { return open_; }

 private:
  // The viewer's loader tells standard output when a file holds no document; that is no
  // finding.
  static void silenceStandardOutput() {
    static const bool silenced = std::freopen("/dev/null", "w", stdout) != nullptr;
    if (!silenced) std::abort();
  }
  MemoryFile file_;
  bool open_ = false;
};

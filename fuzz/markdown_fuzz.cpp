// Arbitrary Markdown through the front end, as selfdoc build reads it (see markdown_front_end.h).
#include <cstddef>
#include <cstdint>

#include "markdown_front_end.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzMarkdown(data, size, false);
}

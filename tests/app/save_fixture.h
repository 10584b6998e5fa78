// For the save tests: a view to save and the keys that answer the save prompt.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "input/keyboard.h"
#include "platform/headless.h"
#include "text/text_view.h"

// A loaded view over text, released and freed again at the end of the scope.
struct LoadedView {
  explicit LoadedView(const std::string& source) : text(source) {
    view.text = text.c_str();
    view.drawing = 0xFF;
    loadText(&view);
  }
  ~LoadedView() { releaseText(&view); }
  LoadedView(const LoadedView&) = delete;
  LoadedView& operator=(const LoadedView&) = delete;
  std::string text;
  TextView view = textViewTemplate;
};

// Types the name and Enter into the save prompt, then the given answer keys.
inline void typeName(Headless& h, const std::string& name,
                     std::initializer_list<uint16_t> then = {}) {
  pushText(h, name);
  pushKey(h, KeyEnter);
  for (uint16_t k : then) pushKey(h, k);
}

// More than a 16 KiB file system holds: 400 lines of 100 characters.
inline std::string textTooBigForSmallFileSystem() {
  std::string big;
  for (int i = 0; i < 400; ++i) big += std::string(100, 'z') + "\n";
  return big;
}

// Terminal bytes made readable in a failing test's message: ESC as \e, line feed as \n.
#pragma once

#include <string>
#include <string_view>

inline std::string visible(std::string_view bytes) {
  std::string s;
  for (char c : bytes) {
    if (c == '\x1B')
      s += "\\e";
    else if (c == '\n')
      s += "\\n";
    else
      s += c;
  }
  return s;
}

// YAML front matter: the "---" block at the top of a Markdown file that site generators read,
// read here with libyaml for its title, the intro's, the name of its menu and the title row's
// colour.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct FrontMatter {
  size_t end = 0;  // where the Markdown after it begins (the offset it was looked for at: none)
  std::optional<std::string> title;
  int titleOrigin = 0;
  std::optional<std::string> intro;  // the intro's title; given, no heading titles the intro
  int introOrigin = 0;
  std::optional<std::string> menu;
  int menuOrigin = 0;
  std::optional<std::string> colour;  // as @colour's number
  int colourOrigin = 0;
  struct Problem {
    int origin;
    std::string message;
  };
  std::vector<Problem> problems;
};

// The front matter of markdown at offset from: a line "---", YAML whose first entry is a key,
// and a line "---" or "...". Anything else is no front matter and stays Markdown.
FrontMatter readFrontMatter(std::string_view markdown, size_t from);

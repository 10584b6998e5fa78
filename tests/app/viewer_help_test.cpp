#include "app/viewer_help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "ui/key_help.h"

namespace {

using Names = std::set<std::string>;

const std::filesystem::path kSource = SELFDOC_SOURCE_DIR;

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Names listed() {
  Names names;
  for (const ViewerVariable& variable : kViewerVariables) names.insert(variable.name);
  return names;
}

// Every match of the first group of pattern in text.
Names matches(const std::string& text, const std::string& pattern) {
  Names names;
  std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it)
    names.insert((*it)[1]);
  return names;
}

// The lines of text from the one that starts with first up to the next that starts with end.
std::string section(const std::string& text, const std::string& first, const std::string& end) {
  size_t from = text.find("\n" + first);
  EXPECT_NE(from, std::string::npos) << first;
  if (from == std::string::npos) return {};
  size_t to = text.find("\n" + end, from + 1);
  return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// The variables a man page's ENVIRONMENT section gives in bold (.B and .BR lines).
Names manPageVariables(const char* page) {
  std::string environment = section(fileText(kSource / "docs" / page), ".SH ENVIRONMENT", ".SH");
  std::string bold;
  std::istringstream lines(environment);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with(".B ") || line.starts_with(".BR "))
      bold += line.substr(line.find(' ')) + "\n";
  return matches(bold, "\\b([A-Z][A-Z0-9]*(?:_[A-Z0-9]+)*)\\b");
}

TEST(ViewerHelp, NamesEveryVariableOfTheList) {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  ASSERT_NE(out, nullptr);
  writeViewerHelp(out, "./guide");
  std::fclose(out);
  std::string help(text, size);
  std::free(text);
  EXPECT_TRUE(help.starts_with("usage: ./guide [S]\n")) << help;
  Names named = matches(section(help, "Environment:", "\n"), "\n  ([A-Z][A-Z0-9_]*) ");
  EXPECT_EQ(named, listed()) << help;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

// The variables in the first column of the README's table after "The viewer reads:".
Names readmeVariables() {
  std::string readme = fileText(kSource / "README.md");
  size_t table = readme.find("\n|", readme.find("The viewer reads:"));
  EXPECT_NE(table, std::string::npos);
  if (table == std::string::npos) return {};
  std::istringstream rows(readme.substr(table + 1, readme.find("\n\n", table) - table - 1));
  std::string firstColumn;
  for (std::string row; std::getline(rows, row);)
    firstColumn += row.substr(0, row.find('|', 1)) + "\n";
  return matches(firstColumn, "`([A-Z][A-Z0-9_]*)`");
}

TEST(ViewerHelp, TheReadmeAndTheManPagesGiveTheSameVariables) {
  EXPECT_EQ(readmeVariables(), listed());
  EXPECT_EQ(manPageVariables("selfdoc-stub.1.in"), listed());
  // The tool's page names them for selfdoc view.
  EXPECT_EQ(manPageVariables("selfdoc.1.in"), listed());
}

// A variable read by name anywhere in the viewer's folders is on the list; PATH is only
// searched for lp, as every program searches it.
TEST(ViewerHelp, TheListHasEveryVariableTheViewerReads) {
  Names read;
  for (const char* folder : {"platform", "list", "input", "screen", "ui", "text", "print", "app"})
    for (const auto& entry : std::filesystem::directory_iterator(kSource / "src" / folder))
      for (const std::string& name :
           matches(fileText(entry.path()), "(?:getenv|environmentValue)\\(\"([A-Z0-9_]+)\"\\)"))
        read.insert(name);
  read.erase("PATH");
  for (const std::string& name : read) EXPECT_TRUE(listed().contains(name)) << name;
  EXPECT_TRUE(read.contains("SELFDOC_FILES"));
}

// A man page's font line (.B, .BR, .I) as it reads: its words and quoted strings run together.
std::string manLineText(const std::string& line) {
  std::string text;
  bool quoted = false;
  for (char c : line.substr(line.find(' ') + 1)) {
    if (c == '"')
      quoted = !quoted;
    else if (c != ' ' || quoted)
      text += c;
  }
  return text;
}

using PlaceKeys = std::map<std::string, std::set<std::string>>;

// The keys of each subsection of the stub's man page's KEYS section: the line after each .TP.
PlaceKeys manPageKeys() {
  std::string keys = section(fileText(kSource / "docs" / "selfdoc-stub.1.in"), ".SH KEYS", ".SH");
  PlaceKeys found;
  std::string place;
  bool keyLine = false;
  std::istringstream lines(keys);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(".SS ")) place = line.substr(4);
    if (keyLine) found[place].insert(manLineText(line));
    keyLine = line.starts_with(".TP");
  }
  return found;
}

// The help window's table and the man page give the same keys, place by place.
TEST(KeyHelp, TheManPageListsTheKeysOfTheHelp) {
  PlaceKeys listed;
  for (const KeyHelpRow& row : kKeyHelp)
    for (const KeyPlaceName& name : kKeyPlaces)
      if (name.place == row.place) listed[name.title].insert(row.keys);
  PlaceKeys inManPage = manPageKeys();
  for (const KeyPlaceName& name : kKeyPlaces)
    EXPECT_EQ(inManPage[name.title], listed[name.title]) << name.title;
  // Every subsection of keys is a place of the help (the others are prose: save, print).
  for (const auto& [place, keys] : inManPage) EXPECT_TRUE(listed.contains(place)) << place;
}

}  // namespace

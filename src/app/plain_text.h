// The document as plain UTF-8 text, for readers that are not a terminal: a pipe, a file, a
// dumb terminal, and `selfdoc export --text`.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Where the text goes: put(context, bytes, count) for each piece, in order.
struct PlainTextSink {
  void (*put)(void* context, const char* bytes, size_t count) = nullptr;
  void* context = nullptr;
};

// Appends a line (the document's bytes, as it holds them: an entry's line, or a title) in its
// reading form: the display marks dropped (0x01, 0x02, and 0x03 with its byte), tabs kept, every
// other byte as the UTF-8 of the character it shows (byteUtf8), a title's line feed too. A NUL
// ends it.
void appendReadingLine(std::string& out, std::string_view line);
// Appends a text in reading form: each of its lines as above with a line feed after it, nothing
// when it has none. Line feeds at its very end start no further line; a line of marks alone is
// an empty line. A NUL ends the text.
void appendReadingText(std::string& out, std::string_view text);

// Writes the open document: its title, the intro entry, then the topics menu in menu order,
// each entry's title over its text, a submenu's title over its entries (depth first, at most
// as deep as the viewer nests menus, each menu once). The status-line and edit-help entries
// are key hints for the screen and are left out. Writes nothing when no document is open.
void writePlainText(PlainTextSink sink);

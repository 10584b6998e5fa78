// The form of the files the reader saves: Linux text unless the environment asks for the
// document's own bytes, and the names they are created under.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// FileUnix: plain UTF-8 text with line feeds, what editors and grep expect: the display marks
// are left out. FileDos: code page 437 with carriage return and line feed, the bytes of the
// document as they are, marks included, but a character of the document's own as its nearest
// code page 437 form.
enum FileForm : uint8_t { FileUnix, FileDos };

// SELFDOC_FILES=dos (any case) gives FileDos; anything else, or nothing, FileUnix.
FileForm savedFileForm();

// Appends line, a text in the document's bytes, and its line end to out in the given form. In
// FileUnix the marks go (0x01, 0x02, and 0x03 with its byte, as the text export drops them), the
// other bytes below 0x80 stay as they are unless they hold a character of the document's own,
// and every character is UTF-8; in FileDos every byte stays but the document's own characters.
void appendSavedLine(FileForm form, std::string_view line, std::string* out);

// The name a typed file name (in the document's bytes) is created under: its UTF-8 form.
std::string fileNameOnDisk(std::string_view typed);

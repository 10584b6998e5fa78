// The document attached to the viewer's own file: found and opened once at start-up; records
// and texts are read from the file whenever they are needed, nothing is cached.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "doc/format.h"
#include "doc/locate.h"
#include "doc/version.h"

// The own file, open for binary reading from openDocument until closeDocument.
extern std::FILE* documentFile;
// File offset of the document (the end of the executable image).
extern uint32_t documentBase;
extern DocumentHeader documentHeader;
// Records the file can hold: the header's count, 0 when that is negative, and no more than
// fit in the file.
extern int entryCount;
// The record buffer of the special-entry display.
extern EntryRecord entryBuffer;
// The index of the record holding the document's own character table, which no menu lists and
// no search or walk visits; -1 when the document has code page 437's characters.
extern int32_t characterTableIndex;

// Opens path and reads the header and the document's character table, which the screen, the
// keys, the searches, the saved files and the printer then follow. Returns 1 on success. Returns 0
// silently when the file cannot be opened or the header is incomplete; when fewer than 16 bytes lie
// behind the image it first writes the product banner and "Readme error: no attached data.\n" to
// standard output.
int openDocument(const char* path);

// openDocumentQuietly's results besides 1 and 0: fewer than 16 bytes behind the image, and a
// header that the bytes behind it do not hold whole.
constexpr int kNoAttachedData = -1;
constexpr int kHeaderCut = -2;

// Opens path as openDocument does but writes nothing, for callers that say why there is no
// document in their own words: 1 on success, 0 when the file cannot be opened (errno tells
// why), kNoAttachedData or kHeaderCut.
int openDocumentQuietly(const char* path);
void closeDocument();

// Record index (from 0) into record; 0 when the index is out of range or the record cannot be
// read in full.
int readEntryRecord(int index, EntryRecord& record);

// A reader of the document's entryCount records in order, for walks through the table (the
// menus, the search, lookups by key); free it with closeRecordTable.
RecordTable openEntryTable();

// A newly allocated NUL-terminated copy of the record's text, or null (no file, no memory, the
// text starts beyond the end of the file). A text cut short by the end of the file ends after
// the bytes that were read. Free it with std::free.
char* readEntryText(const EntryRecord& record);

// Whether the record of that index is one of the document's entries: not the record of its
// character table or of its menu's name.
bool isEntryRecord(int32_t index, const EntryRecord& record);

// The index of the first record in file order that a link named name opens: an entry (not the
// status line) whose title is name, case and display marks aside; -1 for none.
int32_t findEntryByTitle(std::string_view name);

// The record that names the topics menu, when the document has one (it is the last).
bool readMenuNameRecord(EntryRecord& record);

// The first record in file order whose menuKey is key goes into record; returns its text as
// readEntryText does, or null when no record has the key (record then holds the last record
// read).
char* findEntryByKey(int16_t key, EntryRecord& record);

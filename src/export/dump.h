// A readable table of a document's header and records: selfdoc dump.
#pragma once

#include <string>

#include "compiler/source.h"

// The header and the records as a table, flags by name, titles as UTF-8.
std::string dumpDocument(const CompiledDocument& document);

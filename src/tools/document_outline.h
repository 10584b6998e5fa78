// The open document as the HTML and Markdown exports take it.
#pragma once

#include "export/outline.h"

// The title, the intro and the topics menu of the viewer's open document (openDocument), read
// through the viewer's own menu walk, so the exports hold the entries the viewer shows.
Outline readOutline();

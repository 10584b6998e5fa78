// The one-line prompt window in which the reader types a search text or a file name.
#pragma once

#include <cstdint>

#include "screen/windows.h"

inline constexpr WindowSpec promptWindowSpec = {.column = 10,
                                                .row = 17,
                                                .width = 60,
                                                .height = 3,
                                                .flags = WinShadow | WinNoAnimation | kGreyOnBlack,
                                                .textAttr = kGreyOnBlack,
                                                .fillChar = ' ',
                                                .style = FrameStyleSingle};

// Edits buffer (room for maxLength + 1 bytes) in a prompt window titled title. 1 when the reader
// confirmed with Enter and, for a FieldFileName with confirmOverwrite, agreed to replace an
// existing file; else 0.
int promptText(char* buffer, const char* title, uint16_t fieldType, int maxLength,
               int confirmOverwrite);

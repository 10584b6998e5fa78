#include "app/screen_size.h"

namespace {

// Larger numbers are kept at this: the text mode's limits apply later.
constexpr int kLargestNumber = 100000;

// The decimal number at text, moving text past it; -1 when there are no digits.
int takeNumber(const char*& text) {
  if (*text < '0' || *text > '9') return -1;
  int value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    if (value > kLargestNumber) value = kLargestNumber;
  }
  return value;
}

}  // namespace

GridSize parseScreenSize(const char* text) {
  if (!text) return {0, 0};
  int columns = takeNumber(text);
  if (columns < 0 || (*text != 'x' && *text != 'X')) return {0, 0};
  ++text;
  int rows = takeNumber(text);
  if (rows < 0 || *text != '\0') return {0, 0};
  return {columns, rows};
}

GridSize chosenScreenSize(bool overlay) {
  if (overlay) return {kGridColumns, kGridRows};
  GridSize named = parseScreenSize(environmentValue("SELFDOC_SCREEN"));
  return textModeSize(named.columns > 0 ? named : displaySize());
}

bool screenFollowsDisplay(bool overlay) {
  return !overlay && parseScreenSize(environmentValue("SELFDOC_SCREEN")).columns <= 0;
}

void setScreenSize(bool overlay) {
  machine().followsDisplay = screenFollowsDisplay(overlay);
  GridSize size = chosenScreenSize(overlay);
  if (size.columns != gridColumns() || size.rows != gridRows())
    biosSetTextMode(size.columns, size.rows);
}

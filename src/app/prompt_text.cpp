#include "app/prompt_text.h"

#include <sys/stat.h>

#include "app/file_form.h"
#include "screen/video.h"
#include "screen/writing.h"
#include "ui/input_field.h"
#include "ui/message_box.h"

namespace {

// The prompt's row, counted from the screen's bottom row: row 17 of 25.
constexpr int kRowsFromBottom = 8;

constexpr FieldSpec promptFieldSpec = {
    .column = 3, .row = 1, .width = 53, .maxLen = 53, .typeFlags = FieldFileName};

// Only a regular file can be overwritten (the save refuses anything else). The name is looked
// up as the save will create it, in UTF-8.
bool regularFileExists(const char* typed) {
  struct stat status;
  return stat(fileNameOnDisk(typed).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The reader's yes replaces the file later, by the save's rename: the old file stays until the
// new text is safely written.
int askOverwrite(const char* name) {
  ItemList message;
  newMessage(&message);
  addMessageLine(&message, brightAttr | AlignCentre, "Do you want to overwrite");
  addMessageLinef(&message, brightAttr | AlignCentre, "%.20s (Y/N)? ", name);
  return showMessage(&message, "File exists", MsgAskYesNo | MsgRed, 4);
}

}  // namespace

int promptText(char* buffer, const char* title, uint16_t fieldType, int maxLength,
               int confirmOverwrite) {
  // Centred across the screen, its row as far from the bottom as on any screen.
  WindowSpec layout = promptWindowSpec;
  layout.column = static_cast<uint8_t>((screenColumns - layout.width) / 2);
  layout.row = static_cast<uint8_t>(screenRows - kRowsFromBottom);
  if (!openWindow(&layout)) return 0;
  drawTitle(title);
  setCursor(2, 1);
  FieldSpec field = promptFieldSpec;
  field.maxLen = static_cast<uint8_t>(maxLength);
  field.typeFlags = fieldType;
  int confirmed = editField(&field, buffer) == KeyEnter;
  if (confirmed && fieldType == FieldFileName && confirmOverwrite && regularFileExists(buffer))
    confirmed = askOverwrite(buffer);
  closeWindow();
  return confirmed;
}

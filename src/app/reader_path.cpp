/*
 * Keeps closed windows in one fixed array: keepWindow fills it upward, startReopening turns the
 * count into a cursor, and takeReopen walks that back down to -1.
 */
#include "app/reader_path.h"

#include <cstdlib>

#include "text/text_view.h"

ReaderPath readerPath;

KeptWindow* keepWindow() {
  // Records not yet reopened are freed first, since new ones could overwrite their slots and leak
  // the views.
  if (readerPath.reopen >= 0) dropKeptWindows();
  if (readerPath.count >= kMaxKeptWindows) return nullptr;
  KeptWindow& kept = readerPath.windows[readerPath.count++];
  kept = KeptWindow{};
  return &kept;
}

void startReopening() {
  readerPath.reopen = readerPath.count - 1;
  readerPath.count = 0;
}

KeptWindow* nextToReopen() {
  return readerPath.reopen >= 0 ? &readerPath.windows[readerPath.reopen] : nullptr;
}

KeptWindow* takeReopen() {
  KeptWindow* kept = nextToReopen();
  if (kept) --readerPath.reopen;
  return kept;
}

void dropKeptWindows() {
  for (KeptWindow* kept; (kept = takeReopen());) {
    if (!kept->view) continue;
    releaseText(kept->view);
    delete kept->view;
    std::free(kept->text);
  }
}

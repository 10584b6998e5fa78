// The viewer's entry point: the S switch, start-up, the special entries and shutdown.
#pragma once

#include <cstdint>

// Overlay mode: draw over whatever the screen shows and leave it as it is at the end.
extern bool overlayMode;

// Shows the document behind the program's own file (found with argv[0] when /proc/self/exe
// cannot be read: findOwnFile) with the optional switch in argv[1]. Returns the exit code, as
// runViewer, or 1 when the program cannot find its own file.
int viewerMain(int argc, char** argv);

// Shows the document in path with the switch argument (null: none), as the stub does for its own
// file. When standard output cannot show the screen (not a terminal, or TERM=dumb) it writes the
// document as plain text instead; when standard input is not a terminal the keys come from the
// controlling terminal. Returns the exit code: 0, or 1 when there is no terminal to read keys
// from (kNoKeyTerminalMessage on standard error) or the text could not be written.
int runViewer(const char* path, const char* switchArgument);

// showDocument's result when there is no terminal to read keys from; nothing has been said.
constexpr int kNoKeyTerminal = -1;
extern const char* const kNoKeyTerminalMessage;

// runViewer's work once openDocument has opened the document: shows it and closes it. Returns
// 0, 1 when the text could not be written, or kNoKeyTerminal.
int showDocument(const char* switchArgument);

// True when the switch's first letter, after one optional "-" or "/", is S or s.
bool overlaySwitch(const char* argument);

// The steps of a run once the document is open, in order; runViewer calls them inside a
// terminal session, tests call them directly over the headless machine.
void startScreen();  // the screen's size, initScreen; unless overlay: clear, colours, background
uint16_t titleRowAttribute();  // inverse on monochrome, else the header's or the default
void applyColourSetUp();       // the colour displays' attributes of the viewer's templates
void paintBackground(uint16_t titleAttribute);  // the light-shade screen and the title row
void showIntroAndStatus();                      // the intro entry, then the status line
void runTopics();                               // the top-level topics menu, until Esc
// After a resize closed every window: the screen laid out for the display's size and the
// reader's path reopened on it, run until the reader leaves or the next resize. False when
// there was no resize.
bool relayOut();
void runScreens();  // all of the above, then relayOut after every resize, until the reader leaves
void shutDown();    // close the document; unless overlay, restore the screen

// Paints the entry whose menuKey is key on the bottom rows, its last line on the bottom row; a
// text of more lines than the screen has rows shows its last lines. Key 0 does nothing.
void paintStatusLine(int16_t key);

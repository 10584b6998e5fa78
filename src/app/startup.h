// The viewer's entry point.
#pragma once

// argv[0] (or /proc/self/exe) is the file carrying the document; argv[1] the optional switch.
int viewerMain(int argc, char** argv);

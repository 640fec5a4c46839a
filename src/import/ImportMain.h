// The import tool's entry: reads the command line, checks the server and the
// settings, expands the file patterns, runs the check pass and the changing
// pass and prints the reports. Returns the exit status: 0 when every
// document went through, 1 for a start that failed and for a run in which
// anything failed or that stopped early, 255 for a short command line;
// never throws. Requests go through `request` when
// given, else through a muted ClientLIB exchange. One thread.
#ifndef TARVINO_IMPORT_IMPORTMAIN_H_
#define TARVINO_IMPORT_IMPORTMAIN_H_

#include "import/T_DOC.h"

int ImportMain(int argc, char** argv, ImportRequestFn request = nullptr);

#endif  // TARVINO_IMPORT_IMPORTMAIN_H_

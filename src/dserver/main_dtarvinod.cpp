/*
 * Passes the command line to dtarvinod_main, whose result becomes the exit status.
 */
#include "dserver/dtarvinod.h"

int main(int argc, char** argv) { return dtarvinod_main(argc, argv); }

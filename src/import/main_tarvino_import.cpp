/*
 * Hands the command line to ImportMain and exits with its result.
 */
#include "import/ImportMain.h"

int main(int argc, char** argv) { return ImportMain(argc, argv); }

// The help request every program honours: an argument that is exactly "-h"
// or "--help" asks for the usage, which the program prints before it
// reads anything else, exiting 0. Such an argument is never a path or a
// value. Pure function; any thread.
#ifndef TARVINO_COMMON_HELPOPTION_H_
#define TARVINO_COMMON_HELPOPTION_H_

// True when some argument after the program name is "-h" or "--help".
bool AsksForHelp(int argc, const char* const* argv);

#endif  // TARVINO_COMMON_HELPOPTION_H_

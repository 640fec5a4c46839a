// UTIL_Exit: the one way the analyser's dictionary and memory code ends the
// process on purpose. Prints the message (when not empty) to the stream,
// flushes both standard streams and leaves with _exit, so a forked request
// process never runs the parent's exit handlers. Does not return.
#ifndef TARVINO_IDX_UTIL_EXIT_H_
#define TARVINO_IDX_UTIL_EXIT_H_

#include <cstdio>
#include <string_view>

[[noreturn]] void UTIL_Exit(int status, std::string_view message,
                            std::FILE* stream = stdout);

#endif  // TARVINO_IDX_UTIL_EXIT_H_

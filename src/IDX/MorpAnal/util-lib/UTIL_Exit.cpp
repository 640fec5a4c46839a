/*
 * Writes and flushes by hand, because _exit drops whatever stdio still holds buffered.
 */
#include "IDX/MorpAnal/util-lib/UTIL_Exit.h"

#include <unistd.h>

void UTIL_Exit(int status, std::string_view message, std::FILE* stream) {
  if (!message.empty()) std::fwrite(message.data(), 1, message.size(), stream);
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(status);
}

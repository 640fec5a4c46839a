/*
 * Empties the output buffers by hand because _exit discards whatever they still hold.
 */
#include "common/EndProcess.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

void EndProcess(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  ::_exit(status);
}

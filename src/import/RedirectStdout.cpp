#include "RedirectStdout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "UniqueFd.h"

namespace {

// The standard output as it was before muting; empty while not muted.
UniqueFd oldfd;

void FlushStdout() {
  std::cout.flush();
  std::fflush(stdout);
}

}  // namespace

void RedirectStdoutInit() {
  if (oldfd) return;
  UniqueFd null_fd(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  if (!null_fd) return;
  FlushStdout();
  UniqueFd saved(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0));
  if (!saved) return;
  if (::dup2(null_fd.get(), STDOUT_FILENO) < 0) return;
  oldfd = std::move(saved);
}

void RedirectStdoutClose() {
  if (!oldfd) return;
  FlushStdout();
  ::dup2(oldfd.get(), STDOUT_FILENO);
  oldfd.reset();
}

#include "import/RedirectStdout.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "common/UniqueFd.h"

namespace {

UniqueFd null_fd;  // /dev/null, kept between requests
UniqueFd oldfd;    // standard output as it was before the first muting
bool muted = false;

void FlushStdout() {
  std::cout.flush();
  std::fflush(stdout);
}

}  // namespace

void RedirectStdoutInit() {
  if (muted) return;
  if (!null_fd) null_fd.reset(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  if (!null_fd) return;
  FlushStdout();
  if (!oldfd) oldfd.reset(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0));
  if (!oldfd) return;
  if (::dup2(null_fd.get(), STDOUT_FILENO) < 0) return;
  muted = true;
}

void RedirectStdoutClose() {
  if (!muted) return;
  // What the request printed is dropped from the buffer rather than
  // written to /dev/null: the same nothing arrives, one call fewer.
  __fpurge(stdout);
  FlushStdout();
  ::dup2(oldfd.get(), STDOUT_FILENO);
  muted = false;
}

void RedirectStdoutRelease() {
  RedirectStdoutClose();
  oldfd.reset();
  null_fd.reset();
}

#include "import/RedirectStdout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "common/UniqueFd.h"

namespace {

TEST(RedirectStdoutTest, TextWrittenWhileMutedNeverArrivesAndEarlierTextDoes) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  UniqueFd read_end(fds[0]);
  std::cout.flush();
  std::fflush(stdout);
  UniqueFd saved(::dup(STDOUT_FILENO));
  ::dup2(fds[1], STDOUT_FILENO);
  ::close(fds[1]);

  std::cout << "before";  // still buffered when muting starts
  std::printf("[c-before]");
  {
    MutedStdout muted;
    std::cout << "hidden" << std::flush;
    std::printf("hidden-too");
    ::write(STDOUT_FILENO, "raw", 3);
  }
  std::cout << "|after" << std::flush;
  std::fflush(stdout);
  {
    MutedStdout again;  // the kept descriptors serve the next request too
    std::printf("hidden-again");
  }
  std::printf("|end");
  std::fflush(stdout);
  // Muting keeps a copy of the pipe's end; the pipe ends only without it.
  RedirectStdoutRelease();
  ::dup2(saved.get(), STDOUT_FILENO);

  std::string got;
  char buf[256];
  ssize_t n;
  while ((n = ::read(read_end.get(), buf, sizeof buf)) > 0) got.append(buf, n);
  EXPECT_EQ(got, "before[c-before]|after|end");
}

}  // namespace

// The parent's record of its request processes, with real children: what it
// counts, signals, reaps and suspects; and the memory it keeps the record in,
// which a child does not inherit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include "dserver/ForkWipedMemory.h"
#include "dserver/RequestProcesses.h"

namespace {

// A child that waits until it is sent SIGUSR1, then ends with status 0.
// The signal is blocked until its handler is in place.
pid_t Waiter() {
  sigset_t usr1, old;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  ::sigprocmask(SIG_BLOCK, &usr1, &old);
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGUSR1, [](int) { ::_exit(0); });
    ::sigprocmask(SIG_UNBLOCK, &usr1, nullptr);
    for (;;) ::pause();
  }
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  return pid;
}

TEST(ForkWipedMemory, ChildGetsZeroesParentKeepsItsBytes) {
  ForkWipedMemory memory(3 * 4096);
  auto* bytes = static_cast<unsigned char*>(memory.data());
  for (std::size_t i = 0; i < memory.bytes(); ++i) ASSERT_EQ(0, bytes[i]);
  std::memset(bytes, 0x5a, memory.bytes());
  const pid_t pid = ::fork();
  if (pid == 0) {
    // A kernel that cannot wipe shares the bytes instead.
    const unsigned char expected = memory.wiped() ? 0 : 0x5a;
    for (std::size_t i = 0; i < memory.bytes(); ++i)
      if (bytes[i] != expected) ::_exit(1);
    bytes[0] = 1;  // the child's own page: the parent must not see it
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (std::size_t i = 0; i < memory.bytes(); ++i) ASSERT_EQ(0x5a, bytes[i]);
}

TEST(RequestProcesses, CountsSignalsReapsAndSuspects) {
  RequestProcesses processes;
  std::vector<pid_t> children;
  for (int i = 0; i < 4; ++i) {
    children.push_back(Waiter());
    ASSERT_GT(children.back(), 0);
    processes.Forked(children.back());
  }
  processes.Forked(children[0]);  // noted twice, still one process
  EXPECT_EQ(4u, processes.Running());

  // Reaped by the reaper: dropped, and a plain exit is no suspect.
  ASSERT_EQ(0, ::kill(children[0], SIGUSR1));
  int status = 0;
  ASSERT_EQ(children[0], ::waitpid(children[0], &status, 0));
  processes.Reaped(children[0], status);
  EXPECT_FALSE(processes.suspect());
  EXPECT_EQ(3u, processes.Running());

  // Ended unseen: found and reaped by the record itself; a death by a
  // signal makes the store suspect.
  ASSERT_EQ(0, ::kill(children[1], SIGKILL));
  for (int i = 0; i < 500 && processes.Running() != 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(2u, processes.Running());
  EXPECT_TRUE(processes.suspect());

  EXPECT_EQ(2, processes.SendAll(0));
  EXPECT_EQ(2, processes.EndAll());
  EXPECT_EQ(0u, processes.Running());
  for (const int i : {2, 3}) EXPECT_EQ(-1, ::kill(children[i], 0));
}

}  // namespace

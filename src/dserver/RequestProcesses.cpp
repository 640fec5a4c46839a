#include "dserver/RequestProcesses.h"

#include <signal.h>
#include <sys/wait.h>

#include <iostream>

#include "dserver/set_m.h"

namespace {

// The kernel's own bound on pids (PID_MAX_LIMIT on 64-bit systems): no pid
// the parent is given can lie outside the record, whatever pid_max is set to.
constexpr std::uint64_t kPidLimit = std::uint64_t{1} << 22;
constexpr std::uint64_t kWords = kPidLimit / 64;

}  // namespace

RequestProcesses::RequestProcesses()
    : pids_memory_((1 + kWords) * sizeof(std::uint64_t)) {}

bool RequestProcesses::Suspect(int status) {
  return WIFSIGNALED(status) ||
         (WIFEXITED(status) && WEXITSTATUS(status) == kStoreFailedStatus);
}

void RequestProcesses::Forked(pid_t pid) {
  const auto at = static_cast<std::uint64_t>(pid);
  if (at >= kPidLimit) return;
  std::uint64_t& word = bits()[at / 64];
  const std::uint64_t bit = std::uint64_t{1} << (at % 64);
  if ((word & bit) == 0) ++count();
  word |= bit;
}

void RequestProcesses::Drop(pid_t pid) {
  const auto at = static_cast<std::uint64_t>(pid);
  if (at >= kPidLimit) return;
  std::uint64_t& word = bits()[at / 64];
  const std::uint64_t bit = std::uint64_t{1} << (at % 64);
  if ((word & bit) != 0) --count();
  word &= ~bit;
}

template <typename Each>
void RequestProcesses::ForEach(Each each) {
  for (std::uint64_t w = 0; w < kWords && count() > 0; ++w) {
    for (std::uint64_t word = bits()[w]; word != 0; word &= word - 1) {
      each(static_cast<pid_t>(w * 64 + static_cast<std::uint64_t>(
                                            __builtin_ctzll(word))));
    }
  }
}

void RequestProcesses::Reaped(pid_t pid, int status) {
  Drop(pid);
  if (Suspect(status)) suspect_ = true;
}

void RequestProcesses::DropEnded() {
  // waitpid with a pid reaps only a child of ours: a recorded pid that went
  // unrecorded when reaped is dropped here and never signalled, whoever may
  // hold that number now.
  ForEach([this](pid_t pid) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == 0) return;
    if (done > 0 && Suspect(status)) suspect_ = true;
    Drop(pid);
  });
}

int RequestProcesses::SendAll(int signo) {
  DropEnded();
  int sent = 0;
  ForEach([&](pid_t pid) {
    if (::kill(pid, signo) == 0) ++sent;
  });
  return sent;
}

std::size_t RequestProcesses::Running() {
  DropEnded();
  return static_cast<std::size_t>(count());
}

int RequestProcesses::EndAll() {
  const int ended = SendAll(SIGKILL);
  ForEach([this](pid_t pid) {
    ::waitpid(pid, nullptr, 0);
    Drop(pid);
  });
  if (ended > 0) suspect_ = true;
  return ended;
}
int RequestProcesses::MendStore(set_m& store) {
  int ended = 0;
  if (store.is_open()) {
    if (!suspect_) return 0;
    suspect_ = false;
    if (store.CheckSetDB() == 0) return 0;
    ended = EndAll();
  } else {
    // Still unrecovered: no request process started since uses the store.
    const auto now = std::chrono::steady_clock::now();
    if (now < next_recovery_) return 0;
    next_recovery_ = now + std::chrono::seconds(1);
  }
  suspect_ = false;
  const int rc = store.RecoverSetDB();
  if (rc == 0) {
    std::cout << "[WARNING] The result-set store was left inconsistent by a "
                 "request process that died or found it failed; "
              << ended << " request processes were ended and the store was "
                          "recovered"
              << std::endl;
  } else if (rc != recovery_failure_) {
    std::cout << "[ERROR] The result-set store was left inconsistent by a "
                 "request process that died or found it failed and cannot be "
                 "recovered: "
              << set_m::err_msg(rc) << std::endl;
  }
  recovery_failure_ = rc;
  return ended;
}

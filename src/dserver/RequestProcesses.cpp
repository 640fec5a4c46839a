#include "dserver/RequestProcesses.h"

#include <signal.h>
#include <sys/wait.h>

#include <iostream>

#include "dserver/set_m.h"

bool RequestProcesses::Suspect(int status) {
  return WIFSIGNALED(status) ||
         (WIFEXITED(status) && WEXITSTATUS(status) == kStoreFailedStatus);
}

void RequestProcesses::Reaped(pid_t pid, int status) {
  pids_.erase(pid);
  if (Suspect(status)) suspect_ = true;
}

void RequestProcesses::DropEnded() {
  // waitpid with a pid reaps only a child of ours: a recorded pid that went
  // unrecorded when reaped is dropped here and never signalled, whoever may
  // hold that number now.
  for (auto it = pids_.begin(); it != pids_.end();) {
    int status = 0;
    const pid_t done = ::waitpid(*it, &status, WNOHANG);
    if (done == 0) {
      ++it;
      continue;
    }
    if (done > 0 && Suspect(status)) suspect_ = true;
    it = pids_.erase(it);
  }
}

int RequestProcesses::SendAll(int signo) {
  DropEnded();
  int sent = 0;
  for (const pid_t pid : pids_) {
    if (::kill(pid, signo) == 0) ++sent;
  }
  return sent;
}

std::size_t RequestProcesses::Running() {
  DropEnded();
  return pids_.size();
}

int RequestProcesses::EndAll() {
  const int ended = SendAll(SIGKILL);
  for (const pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
  pids_.clear();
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

#include "dserver/RequestProcesses.h"

#include <signal.h>
#include <sys/wait.h>

#include <iostream>

#include "dserver/set_m.h"

void RequestProcesses::Reaped(pid_t pid, int status) {
  pids_.erase(pid);
  if (WIFSIGNALED(status)) suspect_ = true;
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
    if (done > 0 && WIFSIGNALED(status)) suspect_ = true;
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
  if (store.is_open()) {
    if (!suspect_) return 0;
    suspect_ = false;
    if (store.CheckSetDB() == 0) return 0;
  }
  const int ended = EndAll();
  suspect_ = false;
  const int rc = store.RecoverSetDB();
  if (rc == 0) {
    std::cout << "[WARNING] The result-set store was left inconsistent by a "
                 "request process that died; "
              << ended << " request processes were ended and the store was "
                          "recovered"
              << std::endl;
  } else {
    std::cout << "[ERROR] The result-set store was left inconsistent by a "
                 "request process that died and cannot be recovered: "
              << set_m::err_msg(rc) << std::endl;
  }
  return ended;
}

#include "dserver/RequestProcesses.h"

#include <signal.h>
#include <sys/wait.h>

#include <iostream>
#include <thread>

#include "dserver/set_m.h"

void RequestProcesses::Reaped(pid_t pid, int status) {
  pids_.erase(pid);
  if (WIFSIGNALED(status)) suspect_ = true;
}

int RequestProcesses::EndAll(std::chrono::milliseconds grace) {
  const auto end = std::chrono::steady_clock::now() + grace;
  // waitpid with a pid reaps only a child of ours: a recorded pid that went
  // unrecorded when reaped is dropped here and never signalled, whoever may
  // hold that number now.
  const auto reap_finished = [this] {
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
  };
  for (reap_finished(); !pids_.empty() && std::chrono::steady_clock::now() < end;
       reap_finished())
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  int ended = 0;
  for (const pid_t pid : pids_) {
    if (::kill(pid, SIGKILL) == 0) ++ended;
  }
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

// The parent's record of its request processes: each fork and each reap is
// noted, and a request process that died by a signal has the result-set store
// checked, since it may have died inside the storage engine. Used by the
// parent's loop only, with SIGCHLD blocked, so nobody else reaps meanwhile.
// What it writes at each fork and reap lies in memory its children do not
// share (ForkWipedMemory): they see no pid recorded.
#ifndef TARVINO_DSERVER_REQUESTPROCESSES_H_
#define TARVINO_DSERVER_REQUESTPROCESSES_H_

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "dserver/ForkWipedMemory.h"

class set_m;

// The exit status of a request process whose store call found the store's
// environment failed (the engine's panic): the parent then has the store
// checked and recovered, as after a request process killed by a signal.
inline constexpr int kStoreFailedStatus = 3;

class RequestProcesses {
 public:
  RequestProcesses();

  void Forked(pid_t pid);
  // `status` as waitpid gave it.
  void Reaped(pid_t pid, int status);
  // Some reaps went unrecorded: any of them may have died by a signal.
  void LostTrack() { suspect_ = true; }

  // When a request process died by a signal or found the environment failed
  // since the last call: asks the store whether it is consistent; when not,
  // ends every request process (they all use the failed environment),
  // recovers the store and prints one line saying so. A store that could not
  // be recovered (a full disk) is tried again at later calls, at most once a
  // second; request processes started meanwhile have no store to use, so
  // they are not ended. Returns how many request processes were ended.
  int MendStore(set_m& store);

  // Sends `signo` to every request process still running; returns how many
  // were sent it.
  int SendAll(int signo);
  // How many request processes are still running (the ended ones are reaped
  // and dropped first).
  std::size_t Running();
  // Ends every running request process with SIGKILL and reaps it. Returns
  // how many were ended.
  int EndAll();

  // Whether a request process died by a signal since the store was last
  // checked.
  bool suspect() const { return suspect_; }

 private:
  // Reaps and drops the recorded processes that have ended.
  void DropEnded();

  // Whether a request process that ended so has to have the store checked.
  static bool Suspect(int status);

  // The pids recorded, one bit each up to the kernel's largest pid, after
  // their count: only the pages of the pids in use are ever touched.
  std::uint64_t& count() const {
    return static_cast<std::uint64_t*>(pids_memory_.data())[0];
  }
  std::uint64_t* bits() const {
    return static_cast<std::uint64_t*>(pids_memory_.data()) + 1;
  }
  void Drop(pid_t pid);
  // Calls `each` with every recorded pid, in increasing order; `each` may
  // drop the pid it is given.
  template <typename Each>
  void ForEach(Each each);

  ForkWipedMemory pids_memory_;
  bool suspect_ = false;
  int recovery_failure_ = 0;  // the last failed recovery's code, said once
  std::chrono::steady_clock::time_point next_recovery_{};
};

#endif  // TARVINO_DSERVER_REQUESTPROCESSES_H_

#include "dserver/StopSignals.h"

#include <pthread.h>
#include <unistd.h>

namespace {

// Nothing to undo: the request process has not touched the store, and what
// it printed so far went out before it began to wait.
void EndWhileReading(int) { ::_exit(0); }

}  // namespace

void EndOnStopWhileReading() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = EndWhileReading;
  for (const int signo : kStopSignals) {
    struct sigaction old {};
    ::sigaction(signo, nullptr, &old);
    if (old.sa_handler != SIG_IGN) ::sigaction(signo, &action, nullptr);
  }
}

void HoldStopSignals() {
  sigset_t stop;
  sigemptyset(&stop);
  for (const int signo : kStopSignals) sigaddset(&stop, signo);
  ::pthread_sigmask(SIG_BLOCK, &stop, nullptr);
}

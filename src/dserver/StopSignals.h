// The signals that stop dtarvinod, and what they do to a request process.
// A request process still waiting for its request owes nothing: a stop
// signal ends it at once. Once its request is in, stop signals are held back
// for the rest of its life, so the request is answered and only the parent
// ends a process that takes too long. For a forked request process's main
// thread, before it starts threads of its own.
#ifndef TARVINO_DSERVER_STOPSIGNALS_H_
#define TARVINO_DSERVER_STOPSIGNALS_H_

#include <csignal>

// SIGTERM is what kill, service managers and container runtimes send, and
// SIGHUP is a closed terminal (in console mode; a daemon ignores it).
inline constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A request process waiting for its request: every stop signal that is not
// ignored ends it with status 0.
void EndOnStopWhileReading();
// A request process whose request is in: stop signals stay pending, and
// the threads it starts inherit that.
void HoldStopSignals();

#endif  // TARVINO_DSERVER_STOPSIGNALS_H_

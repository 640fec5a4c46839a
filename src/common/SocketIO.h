// Whole-buffer reads and writes on descriptors, with and without deadlines.
// readn/writen return the byte count or -1 (writen prints a line for the
// error on standard output); writes to sockets never raise SIGPIPE.
// Thread-safe; they keep no state.
#ifndef TARVINO_COMMON_SOCKETIO_H_
#define TARVINO_COMMON_SOCKETIO_H_

#include <sys/types.h>
#include <sys/uio.h>

#include <csignal>

#include <chrono>
#include <cstddef>
#include <span>

// Reads until n bytes arrived; fewer when the peer closed first. Retries on
// EINTR. Returns -1 on any other error.
ssize_t readn(int fd, void* buf, size_t n);

// Writes all n bytes, retrying on EINTR; -1 on any other error.
ssize_t writen(int fd, const void* buf, size_t n);

// writen with extra send(2) flags (MSG_MORE to keep a header and its body in
// one segment); flags are dropped for descriptors that are not sockets.
ssize_t WriteAll(int fd, const void* buf, size_t n, int send_flags);

using SteadyTime = std::chrono::steady_clock::time_point;
// An end time that never comes: a wait is bounded by its own limit alone.
inline constexpr SteadyTime kNoEnd = SteadyTime::max();

// WriteAll over several pieces in one system call where the kernel takes
// them all (a frame's header, text and NUL leave as one segment); the
// pieces are advanced past what was written. Same results and lines. On a
// socket no wait for room goes past `end`: a peer that stops reading then
// fails the write with errno ETIMEDOUT, and no line is printed for it.
ssize_t WriteAllv(int fd, std::span<iovec> pieces, int send_flags,
                  SteadyTime end = kNoEnd);

// One line an operator sees for a system error number.
struct ErrnoLine {
  int err;
  const char* line;
};
// Prints the table's line for err on standard output, or nothing.
void PrintErrnoLine(std::span<const ErrnoLine> table, int err);

// Lets a signal cut every wait on a peer short: once *flag is nonzero, the
// waits below (and the connect's) end at once as time-outs, and a handler
// that sets it, installed without SA_RESTART, ends the wait in progress.
// dtarvinod's start-up uses it, so a stop signal does not wait for slow
// members. Null (the default) turns it off. Set it while no other thread
// waits.
void CutWaitsShortOn(const volatile sig_atomic_t* flag);
// Whether the waits are being cut short.
bool WaitsCutShort();

// Waits until fd is readable or the deadline passes: 1 readable, 0 time-out,
// -1 error. With retry_eintr false a signal ends the wait as an error.
int WaitReadable(int fd, SteadyTime deadline, bool retry_eintr);

// Like readn, but never waits for data past a deadline: the absolute one, or
// when silence is nonzero, that long after the last byte that arrived.
// Returns the count (short only at end of file) or -1 on error or time-out.
ssize_t ReadWithin(int fd, void* buf, size_t n, SteadyTime deadline,
                   std::chrono::milliseconds silence);
// The same, done once at least `min` of the n bytes are in (fewer only at
// end of file). With `expected`, a socket is first read without waiting:
// data that is likely there already costs no wait call.
ssize_t ReadWithin(int fd, void* buf, size_t min, size_t n, SteadyTime deadline,
                   std::chrono::milliseconds silence, bool expected);

#endif  // TARVINO_COMMON_SOCKETIO_H_

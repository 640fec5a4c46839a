#include "common/SocketIO.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

namespace {

// Operators grep their logs for these exact lines.
constexpr ErrnoLine kWriteErrorLines[] = {
    {EBADF, "##### The first argument does not specify a valid descriptor."},
    {EPIPE, "##### Attempt to write on an unconnected stream socket."},
    {EFAULT, "##### Address in buf is incorrect."},
    {EINVAL, "##### Socket pointer is invalid."},
    {EIO, "##### An I/O error occurred."},
    {EAGAIN,
     "##### The socket cannot accept all data that was written without "
     "blocking, but nonblocking I/O has been specified."},
    {ENOSPC, "##### The device containing the file has no room for the data."},
};

const volatile sig_atomic_t* g_cut_short = nullptr;

int MillisUntil(SteadyTime deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                  deadline - std::chrono::steady_clock::now())
                  .count();
  if (left <= 0) return 0;
  // Round up so a wait never ends a hair before its deadline.
  return left > 0x7fffffff ? 0x7fffffff : static_cast<int>(left) + 1;
}

// Waits until a socket takes more data or `end` passes: 1 room, 0 time-out,
// -1 error. Signals do not end the wait.
int WaitWritable(int fd, SteadyTime end) {
  for (;;) {
    pollfd p{fd, POLLOUT, 0};
    const int r = ::poll(&p, 1, MillisUntil(end));
    if (r > 0) return 1;  // room, or an error the next write reports
    if (r == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

}  // namespace

void PrintErrnoLine(std::span<const ErrnoLine> table, int err) {
  for (const ErrnoLine& e : table) {
    if (e.err == err) {
      std::puts(e.line);
      return;
    }
  }
}

ssize_t readn(int fd, void* buf, size_t n) {
  char* p = static_cast<char*>(buf);
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::read(fd, p + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(done);
}

ssize_t WriteAllv(int fd, std::span<iovec> pieces, int send_flags,
                  SteadyTime end) {
  size_t first = 0;
  size_t done = 0;
  bool is_socket = true;
  // With an end time a socket is written without blocking and waited on
  // for room, so a peer that stops reading cannot hold the writer past it.
  const bool bounded = end != kNoEnd;
  if (bounded) send_flags |= MSG_DONTWAIT;
  while (first < pieces.size()) {
    if (pieces[first].iov_len == 0) {
      ++first;
      continue;
    }
    const std::span<iovec> left = pieces.subspan(first);
    const int count = static_cast<int>(std::min<size_t>(left.size(), IOV_MAX));
    ssize_t w;
    if (is_socket) {
      msghdr msg{};
      msg.msg_iov = left.data();
      msg.msg_iovlen = static_cast<size_t>(count);
      // A peer that went away must be a failed write, not a dead process.
      w = ::sendmsg(fd, &msg, send_flags | MSG_NOSIGNAL);
      if (w < 0 && errno == ENOTSOCK) {
        is_socket = false;
        continue;
      }
      if (w < 0 && bounded && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        const int room = WaitWritable(fd, end);
        if (room == 1) continue;
        if (room == 0) errno = ETIMEDOUT;
        return -1;
      }
    } else {
      w = ::writev(fd, left.data(), count);
    }
    if (w < 1) {
      int err = w == 0 ? EIO : errno;
      PrintErrnoLine(kWriteErrorLines, err);
      if (err == EINTR) {
        std::puts(
            "##### The call was interrupted by a signal before data was "
            "written.");
        continue;
      }
      errno = err;
      return -1;
    }
    done += static_cast<size_t>(w);
    for (size_t rest = static_cast<size_t>(w); rest > 0;) {
      iovec& piece = pieces[first];
      const size_t step = std::min(rest, piece.iov_len);
      piece.iov_base = static_cast<char*>(piece.iov_base) + step;
      piece.iov_len -= step;
      rest -= step;
      if (piece.iov_len == 0) ++first;
    }
  }
  return static_cast<ssize_t>(done);
}

ssize_t WriteAll(int fd, const void* buf, size_t n, int send_flags) {
  iovec piece{const_cast<void*>(buf), n};
  return WriteAllv(fd, std::span<iovec>(&piece, 1), send_flags);
}

ssize_t writen(int fd, const void* buf, size_t n) {
  return WriteAll(fd, buf, n, 0);
}

void CutWaitsShortOn(const volatile sig_atomic_t* flag) { g_cut_short = flag; }

bool WaitsCutShort() { return g_cut_short != nullptr && *g_cut_short != 0; }

int WaitReadable(int fd, SteadyTime deadline, bool retry_eintr) {
  for (;;) {
    if (WaitsCutShort()) return 0;
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, MillisUntil(deadline));
    if (r > 0) return 1;  // readable, closed or in error: the read tells
    if (r == 0) return 0;
    if (errno != EINTR || !retry_eintr) return -1;
  }
}

ssize_t ReadWithin(int fd, void* buf, size_t n, SteadyTime deadline,
                   std::chrono::milliseconds silence) {
  return ReadWithin(fd, buf, n, n, deadline, silence, false);
}

ssize_t ReadWithin(int fd, void* buf, size_t min, size_t n, SteadyTime deadline,
                   std::chrono::milliseconds silence, bool expected) {
  char* p = static_cast<char*>(buf);
  size_t done = 0;
  bool try_now = expected;
  while (done < min) {
    if (silence.count() > 0)
      deadline = std::chrono::steady_clock::now() + silence;
    ssize_t r;
    if (try_now) {
      r = ::recv(fd, p + done, n - done, MSG_DONTWAIT);
      if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOTSOCK)) {
        try_now = false;
        continue;
      }
    } else {
      if (WaitReadable(fd, deadline, true) != 1) return -1;
      r = ::read(fd, p + done, n - done);
    }
    if (r < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return -1;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
    // What arrived is all there was: the rest must be waited for.
    try_now = false;
  }
  return static_cast<ssize_t>(done);
}

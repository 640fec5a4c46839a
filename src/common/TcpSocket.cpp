/*
 * Opens listening and connecting IPv4 sockets, resolves host names and installs signal handlers. A
 * connect starts on a non-blocking socket, is waited for with poll against one fixed deadline, and
 * ends with the socket switched back to blocking. While a socket is being set up a UniqueFd owns
 * it, so an early return closes it and only success releases it to the caller.
 */
#include "common/TcpSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/SocketIO.h"
#include "common/UniqueFd.h"

namespace {

constexpr ErrnoLine kConnectErrorLines[] = {
    {EBADF, "##### The first argument does not specify a valid descriptor."},
    {ENOTSOCK,
     "##### The first argument does not specify a socket descriptor."},
    {EAFNOSUPPORT,
     "##### The address family specified in the remote endpoint cannot be "
     "used with this type of socket."},
    {EADDRNOTAVAIL, "##### The specified endpoint address is not available."},
    {EISCONN, "##### The socket is already connected."},
    {ETIMEDOUT,
     "##### The protocol reached timeout without successfully establishing "
     "a connection."},
    {ECONNREFUSED, "##### Connection refused by remote machine."},
    {ENETUNREACH, "##### The network is not currently reachable."},
    {EADDRINUSE, "##### The specified address is already in use."},
    {EINPROGRESS,
     "##### The socket is nonblocking and a connection attempt would block"},
    {EALREADY,
     "##### The socket is nonblocking and the call would wait for a previous "
     "connection attempt to complete."},
    {EFAULT, "##### The socket structure address is illegal."},
    {EACCES,
     "##### The user tried to connect to a broadcast address without having "
     "the socket broadcast flag enabled."},
};

// Waits for a non-blocking connect to finish. Returns 0 or the errno of the
// failure; ETIMEDOUT when the deadline passed first.
int FinishConnect(int fd, std::chrono::steady_clock::time_point deadline) {
  // An interrupted poll comes back here, where the remaining time is computed afresh, so repeated
  // signals cannot extend the deadline.
  for (;;) {
    if (WaitsCutShort()) return ETIMEDOUT;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The cast drops fractions, so 0.9 ms left counts as 0 and ends the wait. This check also
    // keeps a negative value from poll, which would take it as no time limit.
    if (left.count() <= 0) return ETIMEDOUT;
    pollfd p{fd, POLLOUT, 0};
    int r = ::poll(&p, 1, static_cast<int>(left.count()));
    if (r == 0) return ETIMEDOUT;
    if (r < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Writable and nothing else: the connection stands, no need to ask.
    if (p.revents == POLLOUT) return 0;
    // Error or hang-up flags alone don't say why the connect ended. SO_ERROR gives the pending
    // error, and 0 here still means success.
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return errno;
    return err;
  }
}

}  // namespace

int MakeListenSocket(int port) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) {
    std::puts("[ERROR] Making Socket Error!!..");
    return -1;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  int on = 1;
  ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);

  // A restarted server may find its port still held for a moment.
  ::sleep(1);
  // Three attempts in all: with the 1 s sleep above and 3 s after each of the first two failures,
  // giving up takes about 7 s.
  for (int attempt = 1;; ++attempt) {
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
      break;
    if (attempt == 3) {
      // Saved first because puts may change errno before strerror needs it.
      const int saved = errno;
      std::puts("[ERROR] Binding Error !! : Use other port ..");
      std::printf("[ERROR] port %d: %s\n", port, std::strerror(saved));
      return -1;
    }
    std::printf("[ERROR] Binding Error!! %d try ..\n", attempt);
    std::fflush(stdout);
    ::sleep(3);
  }
  // One process serves each connection; a short backlog would refuse bursts.
  if (::listen(fd.get(), SOMAXCONN) != 0) {
    std::puts("[ERROR] Listen Error !! ");
    return -1;
  }
  return fd.release();
}

bool Gethostbyname(const std::string& host, in_addr* address) {
  // A dotted address needs no resolver (which looks at its configuration
  // file on every call).
  if (::inet_pton(AF_INET, host.c_str(), address) == 1) return true;
  // Backing store for the strings and addresses that entry points to, so it must outlive the copy
  // at the end. ERANGE means it was too small: it doubles, 1024 to 2048 and so on, and the lookup
  // is repeated.
  std::vector<char> work(1024);
  hostent entry{};
  hostent* result = nullptr;
  int h_err = 0;
  for (;;) {
    int rc = ::gethostbyname_r(host.c_str(), &entry, work.data(), work.size(),
                               &result, &h_err);
    if (rc == ERANGE) {
      work.resize(work.size() * 2);
      continue;
    }
    if (rc != 0 || result == nullptr) return false;
    break;
  }
  // Checked before the copy, which takes exactly the size of an in_addr from the first list
  // element.
  if (result->h_addrtype != AF_INET || result->h_addr_list[0] == nullptr)
    return false;
  std::memcpy(address, result->h_addr_list[0], sizeof *address);
  return true;
}

int TCP_Con(const std::string& host, int port,
            const std::string& source_address, SteadyTime end) {
  // The clock starts before the host is resolved, so a lookup that takes 1 s leaves at most 2 s
  // for the connect.
  const auto deadline =
      std::min(std::chrono::steady_clock::now() + kConnectTimeout, end);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (!Gethostbyname(host, &addr.sin_addr)) return -1;

  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) return -1;
  // Only the address is set; the local port stays 0, so the system picks one.
  if (!source_address.empty()) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (::inet_pton(AF_INET, source_address.c_str(), &local.sin_addr) != 1 ||
        ::bind(fd.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
      return -1;
  }

  int err = 0;
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) !=
      0) {
    err = errno;
    // After EINTR the connect goes on in the background, just as with EINPROGRESS. Both are
    // therefore waited for instead of calling connect again.
    if (err == EINPROGRESS || err == EINTR) err = FinishConnect(fd.get(), deadline);
  }
  if (err != 0) {
    // A time-out is the expected outcome of a busy or dead member: quiet.
    if (err != ETIMEDOUT) PrintErrnoLine(kConnectErrorLines, err);
    // Set after the print, which may alter errno, and needed because an error read through
    // SO_ERROR never reached errno. Callers tell a time-out from other failures by it.
    errno = err;
    return -2;
  }
  // Undoes SOCK_NONBLOCK, which served only the timed connect, so the caller gets a socket with
  // ordinary blocking reads and writes.
  int blocking = 0;
  if (::ioctl(fd.get(), FIONBIO, &blocking) != 0) return -1;
  return fd.release();
}

Sigfunc* Signal(int signo, Sigfunc* handler) {
  struct sigaction act {};
  struct sigaction old {};
  act.sa_handler = handler;
  sigemptyset(&act.sa_mask);
  // SIGALRM exists to break a blocked call, so it must not restart it.
  act.sa_flags = signo == SIGALRM ? 0 : SA_RESTART;
  if (::sigaction(signo, &act, &old) < 0) return SIG_ERR;
  return old.sa_handler;
}

// The empty body is enough: a caught signal makes the blocked call return EINTR, whereas the
// default action would end the process and ignoring it would leave the call blocked.
void connect_alarm(int) {}

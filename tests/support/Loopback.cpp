/*
 * Creates IPv4 loopback sockets owned by UniqueFd, so they close with the object that holds them.
 * The other listeners build on ListenLoopback, which lets the kernel choose the port and reads it
 * back through BoundPort. Errors that are checked end in Die, which prints errno and aborts.
 */
#include "support/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void Die(const char* what) {
  std::fprintf(stderr, "loopback: %s: %s\n", what, std::strerror(errno));
  std::abort();
}

sockaddr_in Loopback(const char* ip, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, ip, &a.sin_addr);
  return a;
}

}  // namespace

int BoundPort(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    Die("getsockname");
  return ntohs(a.sin_port);
}

LoopbackListener ListenLoopback(int backlog) {
  LoopbackListener l;
  l.fd = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!l.fd) Die("socket");
  // Port 0 asks for any free port, so the real number is known only after bind.
  sockaddr_in a = Loopback("127.0.0.1", 0);
  if (::bind(l.fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
    Die("bind");
  if (::listen(l.fd.get(), backlog) != 0) Die("listen");
  l.port = BoundPort(l.fd.get());
  return l;
}

UniqueFd ConnectLoopback(int port, const char* source) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) Die("socket");
  if (source) {
    // Only the source address is fixed; port 0 leaves the client's port to the kernel.
    sockaddr_in s = Loopback(source, 0);
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&s), sizeof s) != 0)
      Die("bind source");
  }
  sockaddr_in a = Loopback("127.0.0.1", port);
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
    Die("connect");
  return fd;
}

UniqueFd AcceptOne(int listen_fd) {
  int fd;
  do {
    fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) Die("accept");
  return UniqueFd(fd);
}

DroppingListener ListenDropping() {
  DroppingListener d;
  d.listener = ListenLoopback(0);
  sockaddr_in a = Loopback("127.0.0.1", d.listener.port);
  // On Linux a backlog of 0 still lets one connection into the queue, so a single connect would
  // only just fill it. The sockets are non-blocking because a connect that cannot complete would
  // otherwise hang here, and its result is ignored for the same reason.
  for (int i = 0; i < 2; ++i) {
    d.queued.emplace_back(
        ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!d.queued.back()) Die("socket");
    ::connect(d.queued.back().get(), reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  return d;
}

int ClosedPort() {
  // The listener closes on return, which frees the port the kernel had just given out.
  LoopbackListener gone = ListenLoopback();
  return gone.port;
}

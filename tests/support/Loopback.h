// Loopback sockets for tests: a listener on a free port of 127.0.0.1, a
// blocking connect from a chosen source address (127.0.0.2 for a client
// that is not the local host), and accept. Failures abort the test program:
// a test cannot go on without its sockets.
#ifndef TARVINO_TESTS_SUPPORT_LOOPBACK_H_
#define TARVINO_TESTS_SUPPORT_LOOPBACK_H_

#include <sys/socket.h>

#include <vector>

#include "common/UniqueFd.h"

struct LoopbackListener {
  UniqueFd fd;
  int port = 0;
};

// backlog 0 with nobody accepting makes later connects hang: a peer that
// drops packets.
LoopbackListener ListenLoopback(int backlog = SOMAXCONN);

// A listener whose accept queue is full, so that a new connect hangs as one
// to a host that drops packets does. Keep it alive while it is used.
struct DroppingListener {
  LoopbackListener listener;
  std::vector<UniqueFd> queued;
};
DroppingListener ListenDropping();

// A loopback port on which nothing listens.
int ClosedPort();

UniqueFd ConnectLoopback(int port, const char* source = nullptr);

UniqueFd AcceptOne(int listen_fd);

// The port a bound socket holds.
int BoundPort(int fd);

#endif  // TARVINO_TESTS_SUPPORT_LOOPBACK_H_

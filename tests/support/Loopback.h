// Loopback sockets for tests: a listener on a free port of 127.0.0.1, a
// blocking connect from a chosen source address (127.0.0.2 for a client
// that is not the local host), and accept. Failures abort the test program:
// a test cannot go on without its sockets.
#ifndef TARVINO_TESTS_SUPPORT_LOOPBACK_H_
#define TARVINO_TESTS_SUPPORT_LOOPBACK_H_

#include <sys/socket.h>

#include "UniqueFd.h"

struct LoopbackListener {
  UniqueFd fd;
  int port = 0;
};

// backlog 0 with nobody accepting makes later connects hang: a peer that
// drops packets.
LoopbackListener ListenLoopback(int backlog = SOMAXCONN);

UniqueFd ConnectLoopback(int port, const char* source = nullptr);

UniqueFd AcceptOne(int listen_fd);

// The port a bound socket holds.
int BoundPort(int fd);

#endif  // TARVINO_TESTS_SUPPORT_LOOPBACK_H_

// TCP endpoints of the client protocol: the server's listening socket, the
// client's connect with a 3-second time-out, host resolution and signal
// handler installation. Failures return -1 (-2 for a failed connect, errno
// telling ETIMEDOUT from the rest). Thread-safe: connects wait with poll on
// their own socket and use no process-wide alarm.
#ifndef TARVINO_COMMON_TCPSOCKET_H_
#define TARVINO_COMMON_TCPSOCKET_H_

#include <netinet/in.h>

#include <chrono>
#include <string>

#include "common/SocketIO.h"

constexpr std::chrono::seconds kConnectTimeout{3};

// A listening IPv4 socket on every local address; -1 on failure (printed).
// Port 0 asks the system for a free port.
int MakeListenSocket(int port);

// Connects to host:port within kConnectTimeout, and never past `end`.
// Returns the socket; -1 when the connect cannot be set up (unknown host, no
// socket); -2 when it fails, with errno ETIMEDOUT for a time-out. A
// non-empty source_address binds the local end first (a client that must
// appear from a given address).
int TCP_Con(const std::string& host, int port,
            const std::string& source_address = "", SteadyTime end = kNoEnd);

// The host's first IPv4 address; dotted addresses resolve to themselves.
bool Gethostbyname(const std::string& host, in_addr* address);

using Sigfunc = void(int);
// Installs a handler with an empty mask: SIGALRM without automatic restart,
// every other signal with it. Returns the previous handler or SIG_ERR.
Sigfunc* Signal(int signo, Sigfunc* handler);

// A SIGALRM handler that only interrupts the blocked call.
void connect_alarm(int signo);

#endif  // TARVINO_COMMON_TCPSOCKET_H_

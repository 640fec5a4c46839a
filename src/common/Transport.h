// Message framing of the client protocol: a 50-byte header holding the body
// length in decimal, NUL-padded, then the text and its NUL. Receive_Message
// gives nullopt on a time-out, a bad header, a closed or failed connection;
// Send_Message gives -1 when a write fails. Thread-safe: the only shared
// state, the address of the last peer heard, is guarded by a mutex.
#ifndef TARVINO_COMMON_TRANSPORT_H_
#define TARVINO_COMMON_TRANSPORT_H_

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/SocketIO.h"

constexpr size_t kFrameHeaderSize = 50;
// Largest message a server process takes in (a client's request, or a
// member's answer), and largest answer a tool's client takes in; a header
// announcing more is refused before anything is allocated.
constexpr size_t kMaxRequestBody = size_t{64} << 20;
constexpr size_t kMaxAnswerBody = size_t{1} << 30;

// How long a receive may wait, as two end times fixed once: the header must
// be in `header` after the receive starts, and the whole body `body` after
// the header arrived. A peer that trickles a byte now and then gains
// nothing: the end times never move.
struct ReceiveLimits {
  std::chrono::milliseconds header;
  std::chrono::milliseconds body;
  size_t max_body;
};
// The server's request process: 2 s for the request to begin.
constexpr ReceiveLimits kQuickReceive{std::chrono::seconds(2),
                                      std::chrono::seconds(180),
                                      kMaxRequestBody};
// A client waiting for an answer.
constexpr ReceiveLimits kClientReceive{std::chrono::seconds(180),
                                       std::chrono::seconds(180),
                                       kMaxAnswerBody};

// Sends text as one frame, in one write where the socket takes it. Returns
// the body length (text size + 1) or -1. A peer that does not take the whole
// frame by `end` has failed the send (-1, errno ETIMEDOUT).
int Send_Message(std::string_view text, int sock, SteadyTime end = kNoEnd);

// Receives one frame; the text ends at the body's first NUL (a body cut
// short by the peer is returned as far as it came). A frame whose header
// announces more than the limits' max_body is refused unread, with errno
// EMSGSIZE. quick selects kQuickReceive, else kClientReceive. When peer is given, it receives the
// dotted address of this socket's peer, empty when that is unknown.
std::optional<std::string> Receive_Message(int sock, bool quick,
                                           std::string* peer = nullptr);
// `end` caps both of the limits' end times (a caller's own end time).
std::optional<std::string> Receive_Message(
    int sock, const ReceiveLimits& limits, std::string* peer = nullptr,
    SteadyTime end = kNoEnd);

// Receive_Message for the answer to a request this side sent: its sender is
// not recorded as the peer.
std::optional<std::string> ReceiveAnswer(int sock, const ReceiveLimits& limits,
                                         SteadyTime end = kNoEnd);

// Send_Message, then ReceiveAnswer; nullopt when the send fails. The
// answer's sender is not recorded as the peer. No wait to send the text or
// for the answer goes past `end`.
std::optional<std::string> Exchange_Message(std::string_view text, int sock,
                                            bool quick,
                                            SteadyTime end = kNoEnd);
std::optional<std::string> Exchange_Message(std::string_view text, int sock,
                                            const ReceiveLimits& limits,
                                            SteadyTime end = kNoEnd);

// The dotted address of the peer of the last message this process received
// with Receive_Message (peerIP); empty before the first one or when the peer
// was unknown.
std::string GetPeerIP();

// The dotted IPv4 address of a connected socket's peer; empty on failure.
std::string PeerAddress(int sock);

#endif  // TARVINO_COMMON_TRANSPORT_H_

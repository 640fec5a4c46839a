#include "common/Transport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "common/SocketIO.h"

namespace {

std::mutex s_lock;
std::string peerIP;  // guarded by s_lock

// The sender writes the length with "%u", so more than ten digits can only
// come from a broken or hostile peer.
constexpr size_t kMaxHeaderDigits = 10;

// No frame can be longer: the sender writes the length with "%u".
constexpr size_t kMaxFrameBody = UINT32_MAX;

// Reads the body length from a header: 1 to 10 ASCII digits, then NULs only.
// Zero, anything else, or a length above max_body is refused.
std::optional<size_t> ParseFrameHeader(const char* header, size_t max_body) {
  size_t digits = 0;
  uint64_t value = 0;
  while (digits < kFrameHeaderSize && header[digits] >= '0' &&
         header[digits] <= '9') {
    if (++digits > kMaxHeaderDigits) return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(header[digits - 1] - '0');
  }
  if (digits == 0) return std::nullopt;
  for (size_t i = digits; i < kFrameHeaderSize; ++i)
    if (header[i] != '\0') return std::nullopt;
  if (value < 1 || value > max_body) return std::nullopt;
  return static_cast<size_t>(value);
}

// The body grows with what actually arrives, so a header that promises a
// large body costs nothing until the bytes come.
constexpr size_t kFirstBodyChunk = size_t{64} << 10;

// Reads the rest of a body of n bytes whose first bytes are in `body`
// already, all of it before `end`. Reads land in `piece` and are appended,
// so the text is never zero-filled ahead of its data; its capacity grows
// fourfold at a time with what arrived and never past n, which keeps the
// pages a large answer touches close to its own size.
std::optional<std::string> ReadBody(int sock, size_t n, SteadyTime end,
                                    std::string body, char* piece,
                                    size_t piece_size) {
  while (body.size() < n) {
    const size_t want = std::min(piece_size, n - body.size());
    const ssize_t r = ReadWithin(sock, piece, 1, want, end,
                                 std::chrono::milliseconds(0), true);
    if (r < 0) return std::nullopt;
    if (r == 0) break;  // the peer closed early
    const size_t got = static_cast<size_t>(r);
    if (body.capacity() - body.size() < got)
      body.reserve(std::min(n, std::max(body.size() * 4, body.size() + got)));
    body.append(piece, got);
  }
  if (body.empty()) return std::nullopt;
  // The text is what precedes the body's NUL; a cut-short body has none.
  if (const void* nul = std::memchr(body.data(), '\0', body.size()))
    body.resize(static_cast<const char*>(nul) - body.data());
  return body;
}

SteadyTime Within(std::chrono::milliseconds limit, SteadyTime end) {
  return std::min(std::chrono::steady_clock::now() + limit, end);
}

// Receive_Message; `record` says whether the peer becomes peerIP. Only
// requests a server takes in are recorded: the access check must see the
// client that asked, never a member whose answer arrived in between.
std::optional<std::string> ReceiveFrame(int sock, const ReceiveLimits& limits,
                                        bool record, std::string* peer,
                                        SteadyTime end) {
  const SteadyTime header_deadline = Within(limits.header, end);
  if (WaitReadable(sock, header_deadline, false) != 1) return std::nullopt;

  // One read takes the header and as much of the body as came with it: a
  // connection carries one frame each way, so nothing after it is lost.
  // Only the header part is cleared (a short header reads as NULs after
  // what came); the rest is copied out as far as it was filled.
  constexpr size_t kFirstRead = kFrameHeaderSize + kFirstBodyChunk;
  auto data = std::make_unique_for_overwrite<char[]>(kFirstRead);
  std::fill_n(data.get(), kFrameHeaderSize, '\0');
  ssize_t got = ReadWithin(sock, data.get(), kFrameHeaderSize, kFirstRead,
                           header_deadline, std::chrono::milliseconds(0), true);
  if (got < 1) return std::nullopt;
  std::optional<size_t> n = ParseFrameHeader(data.get(), kMaxFrameBody);
  if (!n) return std::nullopt;
  if (*n > limits.max_body) {
    errno = EMSGSIZE;
    return std::nullopt;
  }
  const size_t past_header = static_cast<size_t>(got) > kFrameHeaderSize
                                 ? static_cast<size_t>(got) - kFrameHeaderSize
                                 : 0;
  const size_t arrived = std::min(*n, past_header);

  // The body's one end time, fixed when its header is in.
  std::optional<std::string> body =
      ReadBody(sock, *n, Within(limits.body, end),
               std::string(data.get() + kFrameHeaderSize, arrived),
               data.get(), kFirstRead);
  if (!body) return std::nullopt;
  if (record || peer != nullptr) {
    std::string address = PeerAddress(sock);
    if (record) {
      std::lock_guard<std::mutex> guard(s_lock);
      peerIP = address;
    }
    if (peer) *peer = std::move(address);
  }
  return body;
}

}  // namespace

std::string PeerAddress(int sock) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (::getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
      addr.sin_family != AF_INET)
    return {};
  char text[INET_ADDRSTRLEN];
  if (::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text) == nullptr)
    return "255.255.255.255";
  return text;
}

std::string GetPeerIP() {
  std::lock_guard<std::mutex> guard(s_lock);
  return peerIP;
}

int Send_Message(std::string_view text, int sock, SteadyTime end) {
  const size_t n = text.size() + 1;
  if (n > INT_MAX) return -1;
  char header[kFrameHeaderSize] = {};
  std::snprintf(header, sizeof header, "%zu", n);
  char nul = '\0';
  iovec pieces[] = {{header, sizeof header},
                    {const_cast<char*>(text.data()), text.size()},
                    {&nul, 1}};
  if (WriteAllv(sock, pieces, 0, end) < 0) return -1;
  return static_cast<int>(n);
}

std::optional<std::string> Receive_Message(int sock, bool quick,
                                           std::string* peer) {
  return Receive_Message(sock, quick ? kQuickReceive : kClientReceive, peer);
}

std::optional<std::string> Receive_Message(int sock,
                                           const ReceiveLimits& limits,
                                           std::string* peer, SteadyTime end) {
  return ReceiveFrame(sock, limits, true, peer, end);
}

std::optional<std::string> Exchange_Message(std::string_view text, int sock,
                                            bool quick, SteadyTime end) {
  return Exchange_Message(text, sock, quick ? kQuickReceive : kClientReceive,
                          end);
}

std::optional<std::string> Exchange_Message(std::string_view text, int sock,
                                            const ReceiveLimits& limits,
                                            SteadyTime end) {
  if (Send_Message(text, sock, end) < 0) return std::nullopt;
  return ReceiveAnswer(sock, limits, end);
}

std::optional<std::string> ReceiveAnswer(int sock, const ReceiveLimits& limits,
                                         SteadyTime end) {
  return ReceiveFrame(sock, limits, false, nullptr, end);
}

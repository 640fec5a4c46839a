// Framing, receive deadlines, connect results and listening socket, over
// real loopback sockets.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/Loopback.h"
#include "common/SocketIO.h"
#include "common/TcpSocket.h"
#include "common/Transport.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Both ends of one TCP connection. Each end closes on its own, which lets a test play a peer that
// goes away.
struct Pair {
  UniqueFd client;
  UniqueFd server;
};

// One thread can do both steps because the kernel completes the connect while the connection still
// waits in the listener's queue. The listener is dropped on return; the accepted connection lives
// on without it. A source address makes the client appear under another loopback address.
Pair MakePair(const char* source = nullptr) {
  LoopbackListener l = ListenLoopback();
  Pair p;
  p.client = ConnectLoopback(l.port, source);
  p.server = AcceptOne(l.fd.get());
  return p;
}

// Builds the fixed 50-byte frame header: the digits, then NULs up to kFrameHeaderSize. The digits
// are not checked, so malformed headers can be built the same way.
std::string Header(const std::string& digits) {
  std::string h = digits;
  h.resize(kFrameHeaderSize, '\0');
  return h;
}

// Flushes first so that text still in the stdio buffer lands in the capture.
std::string CapturedStdout() {
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// Uses the steady clock, so a change of the system time cannot upset the timing checks.
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(Transport, SendWritesHeaderThenTextAndItsNul) {
  Pair p = MakePair();
  // The result counts the body with its NUL but not the header: 3 + 1 = 4.
  EXPECT_EQ(Send_Message("abc", p.client.get()), 4);
  p.client.reset();
  char buf[100];
  // The buffer is larger than the frame on purpose: with the client closed, readn runs to end of
  // file and would also pick up stray bytes after the 50 + 4 expected.
  ASSERT_EQ(readn(p.server.get(), buf, sizeof buf), 54);
  EXPECT_EQ(std::string(buf, 54), Header("4") + std::string("abc\0", 4));
}

TEST(Transport, RoundTripRecordsThePeerOfThatConnection) {
  Pair p = MakePair("127.0.0.2");
  // Large enough to cross the receiver's growth steps and the socket buffer.
  std::string text(3 << 20, 'x');
  // Scattered letters make a lost or shifted block visible, which a run of equal bytes would hide.
  for (size_t i = 0; i < text.size(); i += 4097) text[i] = 'a' + i % 26;
  // Sending needs its own thread, because 3 MiB can fill the socket buffers and block until the
  // receiver drains them.
  std::thread sender([&] { EXPECT_GT(Send_Message(text, p.client.get()), 0); });
  std::string peer;
  std::optional<std::string> got = Receive_Message(p.server.get(), true, &peer);
  sender.join();
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, text);
  // The peer is reported twice, through the out parameter and through GetPeerIP(), and both must
  // name the client's source address.
  EXPECT_EQ(peer, "127.0.0.2");
  EXPECT_EQ(GetPeerIP(), "127.0.0.2");
}

// GetPeerIP() must keep naming the requester while the same thread talks to other servers, so an
// exchange made as a client may not overwrite it.
TEST(Transport, AnAnswerTakenAsAClientLeavesThePeerOfTheLastRequest) {
  Pair asked = MakePair("127.0.0.2");
  ASSERT_GT(Send_Message("request", asked.client.get()), 0);
  ASSERT_TRUE(Receive_Message(asked.server.get(), true));
  ASSERT_EQ(GetPeerIP(), "127.0.0.2");

  // A fan-out exchange with a member at 127.0.0.1 in between.
  Pair member = MakePair();
  const std::string answer = Header("3") + std::string("ok\0", 3);
  std::thread server([&] {
    // The request is a 50-byte header plus "hello" and its NUL, 6 bytes.
    char request[50 + 6];
    EXPECT_EQ(readn(member.server.get(), request, sizeof request), 50 + 6);
    writen(member.server.get(), answer.data(), answer.size());
  });
  EXPECT_EQ(Exchange_Message("hello", member.client.get(), false), "ok");
  server.join();
  EXPECT_EQ(GetPeerIP(), "127.0.0.2");
}

// Damaged headers give no text, but a body ended early by the peer still gives what arrived. The
// size limit depends on the quick flag: 67108865 is 64 MiB plus one byte, refused when quick and
// accepted otherwise, where the limit is 1 GiB.
TEST(Transport, HeadersAndBodies) {
  struct Row {
    const char* name;
    std::string wire;  // everything the peer sends before closing
    bool quick;
    std::optional<std::string> want;
  };
  const std::string abc("abc\0", 4);
  const std::string sixty(60, 's');
  const Row rows[] = {
      {"plain", Header("4") + abc, true, "abc"},
      {"leading zeros", Header("0004") + abc, true, "abc"},
      {"zero length", Header("0") + abc, true, std::nullopt},
      {"negative", Header("-4") + abc, true, std::nullopt},
      {"digit then letter", Header("4x") + abc, true, std::nullopt},
      {"blank before digits", Header(" 4") + abc, true, std::nullopt},
      {"junk after the NUL", Header(std::string("4\0x", 3)) + abc, true,
       std::nullopt},
      {"eleven digits", Header("00000000004") + abc, true, std::nullopt},
      {"fifty digits", std::string(50, '9') + abc, true, std::nullopt},
      {"request over 64 MiB", Header("67108865") + abc, true, std::nullopt},
      {"answer may be larger", Header("67108865") + abc, false, "abc"},
      {"answer over 1 GiB", Header("1073741825") + abc, false, std::nullopt},
      {"body cut short", Header("100") + sixty, true, sixty},
      {"text ends at its NUL", Header("6") + std::string("ab\0cd\0", 6), true,
       "ab"},
      {"bytes after the frame", Header("4") + abc + "more", true, "abc"},
      {"header cut short", "7", true, std::nullopt},
      {"no body", Header("4"), true, std::nullopt},
      {"nothing", "", true, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Pair p = MakePair();
    // Each row is small enough for the socket buffers, so it can be written in full before anyone
    // reads, without a second thread.
    ASSERT_EQ(writen(p.client.get(), row.wire.data(), row.wire.size()),
              static_cast<ssize_t>(row.wire.size()));
    ::shutdown(p.client.get(), SHUT_WR);
    // The writing side is already shut down, so short rows end at end of file and do not wait for
    // a deadline.
    EXPECT_EQ(Receive_Message(p.server.get(), row.quick), row.want);
  }
}

TEST(Transport, AFrameArrivingInPiecesIsPutTogether) {
  Pair p = MakePair();
  const std::string wire = Header("4") + std::string("abc\0", 4);
  std::thread sender([&] {
    // Pieces split the header and the body.
    for (auto [from, to] : {std::pair{0, 20}, {20, 52}, {52, 54}}) {
      // The middle piece, bytes 20 to 52, finishes the 50-byte header and brings the first two
      // body bytes, so a reader must not assume that reads end on the header's edge.
      writen(p.client.get(), wire.data() + from, to - from);
      std::this_thread::sleep_for(20ms);
    }
  });
  EXPECT_EQ(Receive_Message(p.server.get(), true), "abc");
  sender.join();
}

TEST(Transport, LargeBodiesInUnevenPiecesArriveWhole) {
  // Larger than the first read, so the text grows several times while the
  // pieces come; one peer closes before the promised end.
  std::string text(3 << 20, '\0');
  // The i / 4093 term shifts the letter cycle now and then, so a block displaced by a multiple of
  // 26 bytes is still noticed.
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
  const std::string whole = text + '\0';
  // The cut is at 204817 bytes, off any round buffer size.
  const std::size_t cut = (200 << 10) + 17;
  struct Row {
    const char* name;
    std::string wire;
    std::string want;
  };
  const Row rows[] = {
      {"whole", Header(std::to_string(whole.size())) + whole, text},
      {"closed early", Header(std::to_string(whole.size())) + whole.substr(0, cut),
       text.substr(0, cut)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Pair p = MakePair();
    std::thread sender([&] {
      std::size_t at = 0, step = 1000;
      while (at < row.wire.size()) {
        const std::size_t n = std::min(step, row.wire.size() - at);
        writen(p.client.get(), row.wire.data() + at, n);
        at += n;
        // Piece sizes run 1000, 3001, 9004, 27013, 81040, 43115 and so on; the + 1 keeps a step
        // from ever being zero, which would loop forever.
        step = step * 3 % 100003 + 1;
      }
      ::shutdown(p.client.get(), SHUT_WR);
    });
    const std::optional<std::string> got = Receive_Message(p.server.get(), false);
    sender.join();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->size(), row.want.size());
    // A plain truth check keeps a mismatch from printing megabytes of text.
    EXPECT_TRUE(*got == row.want);
  }
}

// The client stays open and sends nothing, so only the deadline can end the call. The lower bound
// allows for timer rounding, the upper one for a busy machine.
TEST(Transport, QuickReceiveGivesUpOnASilentPeerAfterTwoSeconds) {
  Pair p = MakePair();
  auto start = Clock::now();
  EXPECT_FALSE(Receive_Message(p.server.get(), true));
  EXPECT_GE(SecondsSince(start), 1.9);
  EXPECT_LT(SecondsSince(start), 10);
}

TEST(Transport, PeerStoppingHalfWayFreesTheReceiver) {
  // Explicit limits replace the quick flag here and keep the test short.
  const ReceiveLimits limits{300ms, 300ms, kMaxRequestBody};
  const std::string stalls[] = {
      "1",                 // header never completed
      Header("10") + "x",  // body stops after one byte
  };
  for (const std::string& wire : stalls) {
    Pair p = MakePair();
    ASSERT_GT(writen(p.client.get(), wire.data(), wire.size()), 0);
    auto start = Clock::now();
    // Running out of time gives no text even though one body byte arrived, unlike a peer that
    // closes early, whose partial body is returned.
    EXPECT_FALSE(Receive_Message(p.server.get(), limits));
    EXPECT_LT(SecondsSince(start), 5);
  }
}

TEST(Transport, ConnectRefusedFailsAtOnceWithItsLine) {
  testing::internal::CaptureStdout();
  // Cleared so that the value checked below must come from this call.
  errno = 0;
  EXPECT_EQ(TCP_Con("127.0.0.1", ClosedPort()), -2);
  EXPECT_EQ(errno, ECONNREFUSED);
  EXPECT_EQ(CapturedStdout(), "##### Connection refused by remote machine.\n");
}

// Refusal and timeout both return -2, so callers tell them apart by errno; a timeout also prints
// nothing. The time bounds put the connect deadline at about three seconds.
TEST(Transport, ConnectToAPeerThatDropsPacketsTimesOutQuietly) {
  DroppingListener full = ListenDropping();
  testing::internal::CaptureStdout();
  auto start = Clock::now();
  errno = 0;
  EXPECT_EQ(TCP_Con("127.0.0.1", full.listener.port), -2);
  EXPECT_EQ(errno, ETIMEDOUT);
  EXPECT_EQ(CapturedStdout(), "");
  EXPECT_GE(SecondsSince(start), 2.9);
  EXPECT_LT(SecondsSince(start), 10);
}

TEST(Transport, ConnectThatCannotBeSetUpGivesMinusOne) {
  LoopbackListener l = ListenLoopback();
  // The descriptor limit is lowered in a child so that the test process can still open files and
  // sockets afterwards.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    rlimit none{0, 0};  // no descriptor left for a socket
    ::setrlimit(RLIMIT_NOFILE, &none);
    // _exit skips the child's copy of the test framework's cleanup; the exit status alone carries
    // the verdict back.
    _exit(TCP_Con("127.0.0.1", l.port) == -1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Transport, ThirtyTwoClientsExchangeAtOnce) {
  constexpr int kClients = 32;
  // Port 0 lets the kernel pick a free port, which BoundPort then reads back.
  UniqueFd listener(MakeListenSocket(0));
  ASSERT_TRUE(listener);
  const int port = BoundPort(listener.get());

  std::thread server([&] {
    std::vector<std::thread> workers;
    for (int i = 0; i < kClients; ++i) {
      // The accept runs in the server thread as the capture is built, and the worker then owns the
      // connection, which closes when the worker is done.
      workers.emplace_back([conn = AcceptOne(listener.get())] {
        std::optional<std::string> req = Receive_Message(conn.get(), true);
        if (req) Send_Message("re:" + *req, conn.get());
      });
    }
    for (std::thread& w : workers) w.join();
  });

  std::atomic<int> answered{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    // The index is captured by value because the loop moves on while the client runs.
    clients.emplace_back([&, i] {
      UniqueFd fd(TCP_Con("127.0.0.1", port));
      if (!fd) return;
      std::string text = "client " + std::to_string(i);
      // Each client expects its own number back, so answers swapped between connections would not
      // be counted.
      if (Exchange_Message(text, fd.get(), false) == "re:" + text) ++answered;
    });
  }
  for (std::thread& c : clients) c.join();
  server.join();
  EXPECT_EQ(answered.load(), kClients);
}

TEST(Transport, WriteToAClosedPeerFailsWithoutKillingTheProcess) {
  Pair p = MakePair();
  p.server.reset();
  testing::internal::CaptureStdout();
  // 8 MiB is more than the socket buffers are expected to hold; a small first write could succeed
  // even though the peer has closed. Unhandled, SIGPIPE would end the test process here.
  std::string big(8 << 20, 'z');
  EXPECT_EQ(Send_Message(big, p.client.get()), -1);
  std::string out = CapturedStdout();
  EXPECT_TRUE(out.find("#####") != std::string::npos) << out;
}

TEST(Transport, ListenOnATakenPortGivesUpAfterThreeTries) {
  LoopbackListener taken = ListenLoopback();
  testing::internal::CaptureStdout();
  auto start = Clock::now();
  EXPECT_EQ(MakeListenSocket(taken.port), -1);
  // The waits between the tries add up to about seven seconds, so this test is slow by design.
  EXPECT_GE(SecondsSince(start), 6.9);
  EXPECT_EQ(CapturedStdout(),
            "[ERROR] Binding Error!! 1 try ..\n"
            "[ERROR] Binding Error!! 2 try ..\n"
            "[ERROR] Binding Error !! : Use other port ..\n"
            "[ERROR] port " + std::to_string(taken.port) +
                ": Address already in use\n");
}

TEST(Transport, ReadnAndWritenCounts) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  UniqueFd r(fds[0]), w(fds[1]);
  char buf[16];
  // Returns at once although the pipe is empty and its write end is open, where a real read would
  // block.
  EXPECT_EQ(readn(r.get(), buf, 0), 0);
  EXPECT_EQ(writen(w.get(), "hello", 0), 0);
  EXPECT_EQ(writen(w.get(), "hello", 5), 5);
  // Closing the write end gives the reader its end of file; without it, asking for 16 bytes would
  // wait forever after the first 5.
  w.reset();
  EXPECT_EQ(readn(r.get(), buf, sizeof buf), 5);  // short: end of file
  EXPECT_EQ(readn(r.get(), buf, sizeof buf), 0);
  EXPECT_EQ(readn(-1, buf, 1), -1);

  testing::internal::CaptureStdout();
  EXPECT_EQ(writen(-1, "x", 1), -1);
  EXPECT_EQ(CapturedStdout(),
            "##### The first argument does not specify a valid descriptor.\n");
}

// A blocking call must be interrupted by SIGALRM for an alarm to end it, so that signal alone is
// installed without SA_RESTART. No signal is raised; the flags are read back with sigaction.
TEST(Transport, SignalRestartsEverythingButTheAlarm) {
  for (int signo : {SIGALRM, SIGUSR1}) {
    Sigfunc* before = Signal(signo, connect_alarm);
    ASSERT_NE(before, SIG_ERR);
    struct sigaction now {};
    sigaction(signo, nullptr, &now);
    EXPECT_EQ(now.sa_handler, connect_alarm);
    EXPECT_EQ((now.sa_flags & SA_RESTART) != 0, signo != SIGALRM);
    // Puts the earlier handler back for later tests and checks that Signal returns the one it
    // replaces.
    EXPECT_EQ(Signal(signo, before), connect_alarm);
  }
}

TEST(Transport, DottedAddressesAndLocalhostResolve) {
  for (const char* host : {"127.0.0.1", "localhost"}) {
    in_addr a{};
    ASSERT_TRUE(Gethostbyname(host, &a)) << host;
    // The address is stored in network byte order, while INADDR_LOOPBACK is a host-order constant.
    EXPECT_EQ(ntohl(a.s_addr), INADDR_LOOPBACK) << host;
  }
}

}  // namespace

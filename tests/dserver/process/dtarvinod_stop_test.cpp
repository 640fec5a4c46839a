// Stopping dtarvinod while it works: a stop signal closes the port at once,
// ends the request processes that are still waiting for their request, and
// lets those serving one answer before the server exits; a second stop
// signal ends them at once; a stop during a slow start-up ends it.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <string>

#include "common/ClientLIB.h"
#include "common/TcpSocket.h"
#include "dserver/member_fixture.h"
#include "dserver/process/member_servers.h"
#include "support/Loopback.h"

namespace {

// A member whose answers to `kind` come `seconds` late.
std::string SlowMember(const std::string& kind, int seconds) {
  return MemberFixture(3, 0.9, 0.1,
                       "\"faults\":{\"" + kind + "\":{\"delay\":" +
                           std::to_string(seconds) + "}}");
}

// True once nothing listens on the port any more.
bool PortClosed(int port) {
  const int fd = TCP_Con("127.0.0.1", port);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  return errno == ECONNREFUSED;
}

// True when the peer closed the connection without sending anything.
bool ClosedUnanswered(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(kPatience.count() * 1000)) != 1)
    return false;
  char byte;
  return ::recv(fd, &byte, 1, 0) == 0;
}

class DtarvinodStop : public DtarvinodWithMembers {
 protected:
  // A search through the client library, answered (or not) later.
  std::future<Cparameter_t> SearchLater() {
    return std::async(std::launch::async,
                      [this] { return Ask("RETRIEVE", Search({"1.t1"})); });
  }
  int Readies() const {
    const std::string out = server_->Output();
    int n = 0;
    for (std::size_t at = 0; (at = out.find("] has been ready..", at)) !=
                             std::string::npos;
         ++at)
      ++n;
    return n;
  }
};

// The member takes 8 s, longer than a stop ever waited before, and well
// within TIMEOUT: the search is answered, then the server exits 0. A client
// still sending its request is dropped at once, not at its body's end time.
TEST_F(DtarvinodStop, ARequestInFlightIsAnsweredBeforeTheServerExits) {
  MemberStandIn member(SlowMember("RETRIEVE", 8));
  Start({{1, &member}}, {}, "", "TIMEOUT=\"30\"");

  // Half a request: its process waits up to BODY_TIMEOUT (180 s) for the rest.
  UniqueFd reader = ConnectLoopback(files_.port());
  std::string header = "100";
  header.resize(50, '\0');
  ASSERT_EQ(::send(reader.get(), header.data(), header.size(), MSG_NOSIGNAL),
            50);
  ASSERT_TRUE(WaitFor([&] { return Readies() == 1; }));

  auto answer = SearchLater();
  ASSERT_TRUE(WaitFor([&] { return CountKind(member, "RETRIEVE") == 1; }));
  ASSERT_EQ(0, ::kill(server_->pid(), SIGINT));

  EXPECT_TRUE(WaitFor([&] { return PortClosed(files_.port()); }))
      << server_->Output();
  EXPECT_TRUE(ClosedUnanswered(reader.get()));
  const Cparameter_t found = answer.get();
  EXPECT_EQ(found.ERRCODE, 0) << found.ERRMSG;
  EXPECT_EQ(found.TOTAL_DF, 1u);
  EXPECT_EQ(0, server_->WaitExit());

  EXPECT_FALSE(Exists(files_.pid_path()));
  const std::string out = server_->Output();
  // The search's own lines came out, and the closing lines after them.
  const std::size_t served = out.find("service_time=");
  ASSERT_NE(served, std::string::npos) << out;
  EXPECT_NE(out.find("test4\n", served), std::string::npos) << out;
  EXPECT_NE(out.find("[MESSAGE]:tarvinod has been terminated clearly..\n",
                     served),
            std::string::npos)
      << out;
}

// A member that would take two minutes: after the second stop signal the
// server exits without waiting for it, and the client is left unanswered.
TEST_F(DtarvinodStop, ASecondStopSignalEndsRunningRequestsAtOnce) {
  MemberStandIn member(SlowMember("RETRIEVE", 120));
  Start({{1, &member}}, {}, "", "TIMEOUT=\"200\"");
  auto answer = SearchLater();
  ASSERT_TRUE(WaitFor([&] { return CountKind(member, "RETRIEVE") == 1; }));

  ASSERT_EQ(0, ::kill(server_->pid(), SIGINT));
  // The first signal was taken once the port is closed; a second one sent
  // before that could merge with it.
  ASSERT_TRUE(WaitFor([&] { return PortClosed(files_.port()); }));
  ASSERT_EQ(0, ::kill(server_->pid(), SIGINT));
  EXPECT_EQ(0, server_->WaitExit());
  EXPECT_EQ(answer.get().ERRCODE, -1007);
  EXPECT_FALSE(Exists(files_.pid_path()));
}

// Start-up waits for each member's GET_DB_INFO up to TIMEOUT; a stop
// signal then ends it at once with status 1, before the store is made,
// without asking the next member, and with the pid file removed.
TEST_F(DtarvinodStop, AStopDuringAStartUpEndsItWithStatusOne) {
  ASSERT_EQ("", files_.dictionary_error());
  MemberStandIn slow(SlowMember("GET_DB_INFO", 120)), next(MemberFixture(1));
  WritePlox({{1, &slow}, {2, &next}});
  server_ = std::make_unique<RunningServer>(
      BinPath("dtarvinod"),
      files_.WriteConfig("", "DTARVINO", "TIMEOUT=\"200\""),
      std::vector<std::string>{}, "Checking-ip:");
  ASSERT_TRUE(server_->ready()) << server_->Output();
  ASSERT_TRUE(WaitFor([&] { return CountKind(slow, "GET_DB_INFO") == 1; }));

  EXPECT_EQ(1, server_->Interrupt());
  const std::string out = server_->Output();
  EXPECT_NE(out.find("[MESSAGE] dTARVINO start-up was stopped by a signal..\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("listenfd : "), std::string::npos) << out;
  EXPECT_EQ(CountKind(next, "GET_DB_INFO"), 0);
  EXPECT_FALSE(Exists(files_.pid_path()));
  EXPECT_FALSE(Exists(files_.db() + "/set"));
}

}  // namespace

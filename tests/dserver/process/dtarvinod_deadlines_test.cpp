// dtarvinod bounds every wait on a peer by an end time fixed once: a client
// that sends its request a byte at a time, and a member that answers a byte
// at a time or not at all, cost the configured limit and no more. The limits
// are set short in the test configuration; each test only checks that the
// server gave up long before the slow peer would have finished.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <regex>
#include <string>

#include "common/ClientLIB.h"
#include "dserver/member_fixture.h"
#include "dserver/process/member_servers.h"
#include "support/Loopback.h"
#include "support/ServerTestFiles.h"

namespace {

using std::chrono::seconds;
using std::chrono::steady_clock;

// True once the peer has closed its end (or reset it).
bool Closed(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  char byte;
  return ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

TEST(DtarvinodDeadlines, ASlowClientLosesItsRequestAtTheBodyEndTime) {
  ServerFiles files;
  ASSERT_EQ("", files.dictionary_error());
  RunningServer server(BinPath("dtarvinod"),
                       files.WriteConfig("", "DTARVINO", "BODY_TIMEOUT=\"1\""));
  ASSERT_TRUE(server.ready()) << server.Output();

  // A header at once, then a byte every 100 ms: never silent for long, so
  // only an end time that does not move can stop it. 200 bytes take 20 s,
  // twenty times the body's limit.
  UniqueFd client = ConnectLoopback(files.port());
  std::string header = "1000";
  header.resize(50, '\0');
  ASSERT_EQ(::send(client.get(), header.data(), header.size(), MSG_NOSIGNAL),
            50);
  bool closed = false;
  for (int i = 0; i < 200 && !closed; ++i) {
    ::usleep(100000);
    closed = Closed(client.get()) ||
             ::send(client.get(), "x", 1, MSG_NOSIGNAL) != 1;
  }
  EXPECT_TRUE(closed) << "the request process still reads a trickling client";
}

using DtarvinodMemberDeadlines = DtarvinodWithMembers;

// Alive and not a zombie waiting for its reaper.
bool Running(pid_t pid) {
  const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() &&
         stat[close + 2] != 'Z';
}

TEST_F(DtarvinodMemberDeadlines, AClientThatStopsReadingIsDroppedAtTheBodyEndTime) {
  // The member's extended query makes an answer of some 16 MB, more than
  // the sockets' buffers hold between the request process and its client.
  MemberStandIn member(MemberFixture(
      1, 0.9, 0.1, "\"extended_query\":\"" + std::string(12 << 20, 'q') + "\""));
  Start({{1, &member}}, {}, "", "BODY_TIMEOUT=\"1\"");

  UniqueFd client = ConnectLoopback(files_.port());
  Message ask(false);
  ask.body.process = "RETRIEVE";
  ask.AssembleMessage(Search({"1.t1"}));
  std::string text;
  ask.GetOutdata(text);
  ASSERT_GT(Send_Message(text, client.get()), 0);
  // The client never reads: the request process must give up on it.
  const std::regex ready("Child\\[(\\d+)\\] has been ready");
  std::smatch child;
  std::string out;
  ASSERT_TRUE(WaitFor([&] {
    out = server_->Output();
    return std::regex_search(out, child, ready);
  }));
  const pid_t pid = std::stoi(child[1]);
  // The answer's header says how large it is; nothing more is read.
  char header[50] = {};
  ASSERT_EQ(ReadWithin(client.get(), header, sizeof header,
                       steady_clock::now() + kPatience,
                       std::chrono::milliseconds(0)),
            50);
  EXPECT_GT(std::stoul(header), 12ul << 20);
  EXPECT_TRUE(WaitFor([&] { return !Running(pid); }))
      << "the request process still waits on a client that does not read";
  EXPECT_EQ(CountKind(member, "RETRIEVE"), 1);
}

TEST_F(DtarvinodMemberDeadlines, ATricklingMemberIsFoldedAsNoAnswerAtTIMEOUT) {
  MemberStandIn fast(MemberFixture(1));
  // A byte a second: its answer would take minutes.
  MemberStandIn slow(
      MemberFixture(1, 0.9, 0.1, "\"faults\":{\"RETRIEVE\":{\"trickle\":1}}"));
  Start({{1, &fast}, {2, &slow}}, {}, "", "TIMEOUT=\"2\"");

  ClientLIB client("127.0.0.1", files_.port(), false);
  Cparameter_t answer;
  client.Request("RETRIEVE", Search({"1.t1", "2.t1"}), answer,
                 steady_clock::now() + kPatience);
  // The slow member failed with no answer, folded under its id; the client
  // did not run into its own end time.
  EXPECT_EQ(answer.ERRCODE, 2 * -100000 - 1007);
  EXPECT_EQ(answer.ERRMSG,
            "Server 2 error code=-1007 [error message=Message Exchanging "
            "Error (Server maybe down)]");
  EXPECT_EQ(CountKind(fast, "RETRIEVE"), 1);
}

TEST_F(DtarvinodMemberDeadlines, StartUpAsksEachMemberForItsSchemasWithinTIMEOUT) {
  MemberStandIn good(R"({"schemas": [{"schema_name": "news",
      "tables": [{"name": "t1", "id": 1, "document_no": 4}]}]})");
  // Each would hold a start-up without a limit for minutes.
  MemberStandIn trickles(R"({"faults": {"GET_DB_INFO": {"trickle": 1}}})");
  MemberStandIn silent(R"({"faults": {"GET_DB_INFO": {"delay": 600}}})");
  Start({{1, &trickles}, {2, &silent}, {3, &good}}, {}, "", "TIMEOUT=\"2\"");

  const std::string out = server_->Output();
  for (const MemberStandIn* late : {&trickles, &silent}) {
    EXPECT_NE(out.find("[WARNING] : checking ip/port or fire wall(ip:127.0.0.1 "
                       "port:" + std::to_string(late->port()) + ")\n"),
              std::string::npos)
        << out;
  }
  EXPECT_NE(out.find("    Schema Name: news\n      t1 (Doc#=4, Table ID=1)\n"),
            std::string::npos)
      << out;
}

}  // namespace

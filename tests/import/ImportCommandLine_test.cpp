#include <gtest/gtest.h>

#include "ImportFixture.h"
#include "support/Loopback.h"

namespace {

TEST(ImportCommandLineTest, VersionAndShortCommandLine) {
  const std::string bin = BinPath("tarvino_import");
  ProgramResult version = RunProgram(bin, {"-version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out, "tarvino_import ver 1.0.0 for TARVINO ver 2.0.1\n");

  ProgramResult two = RunProgram(bin, {"-ip=127.0.0.1", "-port=1"});
  // An exit status keeps eight bits, so a -1 from the program would show up here as 255.
  EXPECT_EQ(two.exit_status, 255);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(two.out.rfind("Usage:: tarvino_import [-v] -ip<ip address>", 0), 0u);
  EXPECT_NE(two.out.find("defined or lowercased\n\n\n          * = Default if not "
                         "provided explicity.\n"),
            std::string::npos);
}

TEST(ImportCommandLineTest, MissingSettingsStopBeforeAnyRequest) {
  const std::string bin = BinPath("tarvino_import");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-port=5", "-f=x", "-o"}, "ERROR : IP 주소가 정의되지 않았습니다\n"},
      {{"-ip=127.0.0.1", "-port=abc", "-f=x"}, "ERROR : PORT가 정의되지 않았습니다\n"},
      {{"-ip=127.0.0.1", "-port=0", "-f=x"}, "ERROR : PORT가 정의되지 않았습니다\n"},
      {{"-ip=127.0.0.1", "-port=5", "-p"}, "ERROR : 화일이름을 지정하지 않았습니다\n"},
  };
  for (const auto& c : cases) {
    ProgramResult r = RunProgram(bin, c.args);
    EXPECT_EQ(r.exit_status, 1);
    // The whole output is compared, so the message must be the only text printed.
    EXPECT_EQ(r.out, Euc(c.message)) << c.args[1];
  }
}

TEST(ImportCommandLineTest, RefusedConnectionNamesTheAddress) {
  int port;
  {
    // The listener supplies a port number and is gone at the end of the block, so the connection
    // that follows is refused.
    LoopbackListener closed = ListenLoopback();
    port = closed.port;
  }
  ProgramResult r = RunProgram(BinPath("tarvino_import"),
                               {"-ip=127.0.0.1", "-port=" + std::to_string(port),
                                "-f=x"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, "ERROR : Connect Failure(-1001)\n"
                   "        first, check IP address and port [127.0.0.1," +
                       std::to_string(port) + "]\n");
}

TEST(ImportCommandLineTest, DefaultActionAndPatternsAreCheckedAgainstTheServer) {
  MemberStandIn server(ImportFixtureJson());
  TempDir dir;
  WriteDocFile(dir, "a.txt", "x");

  ImportRun bad_action = RunImport(server, {"-f=x", "-a=Insert"});
  EXPECT_EQ(bad_action.result.exit_status, 1);
  EXPECT_EQ(bad_action.result.out.rfind(
                Euc("디폴트 액션(") + "Insert" + Euc(")값이 잘못되었습니다\n") +
                    "Usage:: ",
                0),
            0u);
  // The default action is rejected after the status request and before GET_DB_INFO.
  EXPECT_EQ(bad_action.kinds, Kinds{"CHECK_STATUS"});

  ImportRun no_match = RunImport(server, {"-f=" + dir.str() + "/*.xml", "-a=SKIP"});
  EXPECT_EQ(no_match.result.out,
            Euc("ERROR : 매치 되는 화일이 없습니다 (") + dir.str() + "/*.xml)\n");
  // Patterns are expanded only after both opening requests, so these appear even though a.txt does
  // not match.
  EXPECT_EQ(no_match.kinds, (Kinds{"CHECK_STATUS", "GET_DB_INFO"}));

  // A missing directory adds nothing: the run goes on with none, and fails.
  ImportRun empty = RunImport(server, {"-f=" + dir.str() + "/none/*.xml"});
  EXPECT_EQ(empty.result.exit_status, 1);
  EXPECT_TRUE(empty.Has("total 0 file(s) [0 document(s)] checked\n"));
}

}  // namespace

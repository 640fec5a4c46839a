// dtarvinod loads the analyser dictionaries below the product root once at
// start-up, creating the nine segments, and its request processes attach
// them; a missing main dictionary refuses the start with a line that names
// it, a missing compound-noun text only warns, and a dictionaries' lock held
// too long by another process is answered with the indexer's error.
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "../member_fixture.h"
#include "IDX/MorpAnal/dict/src/DicShmLock.h"
#include "common/ClientLIB.h"
#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "support/FlockHolder.h"
#include "support/DicSegments.h"
#include "support/RunProgram.h"
#include "support/ServerHarness.h"
#include "support/ServerTestFiles.h"

namespace {

bool StatusAnswered(int port) {
  auto answer = Ask(port, RequestText("CHECK_STATUS"));
  return answer && answer->find("<Process>CHECK_STATUS_RESPONSE</Process>") !=
                       std::string::npos;
}

// A stop while the start-up's loader waits for the dictionaries' lock ends
// the loader too: the start fails with its stop line, and a restart at once
// finds the directory free.
TEST(DtarvinodDictionaries, AStopDuringTheStartUpsLoadEndsTheLoader) {
  RemoveDicSegments();
  ServerFiles files;
  ASSERT_EQ("", files.dictionary_error());
  auto holder = std::make_unique<FlockHolder>(
      files.root() + "/lib/k_dic/" + kDicShmLockName, true);
  ASSERT_TRUE(holder->held());
  RunningServer server(BinPath("dtarvinod"), files.WriteConfig(), {},
                       "dtravino");
  const std::string children = "/proc/" + std::to_string(server.pid()) +
                               "/task/" + std::to_string(server.pid()) +
                               "/children";
  pid_t loader = 0;
  ASSERT_TRUE(WaitFor([&] {
    std::ifstream(children) >> loader;
    return loader > 0;
  })) << server.Output();
  EXPECT_EQ(server.Interrupt(kPatience, SIGTERM), 1);
  EXPECT_NE(server.Output().find(
                "[MESSAGE] dTARVINO start-up was stopped by a signal..\n"),
            std::string::npos)
      << server.Output();
  EXPECT_NE(::kill(loader, 0), 0);
  holder.reset();

  RunningServer again(BinPath("dtarvinod"), files.WriteConfig());
  ASSERT_TRUE(again.ready()) << again.Output();
  EXPECT_EQ(0, again.Interrupt());
  RemoveDicSegments();
}

}  // namespace

TEST(DtarvinodDictionaries, RequestProcessesLoadTheGeneratedDictionaries) {
  RemoveDicSegments();
  ServerFiles files;
  ASSERT_EQ("", files.dictionary_error());
  RunningServer server(BinPath("dtarvinod"), files.WriteConfig());
  ASSERT_TRUE(server.ready()) << server.Output();

  EXPECT_TRUE(StatusAnswered(files.port())) << server.Output();
  for (const DicShmEntry& e : kDicShmTable) {
    EXPECT_GE(::shmget(e.key, 0, 0), 0) << e.file;
  }
  shmid_ds main{};
  ASSERT_EQ(::shmctl(::shmget(SHMKEY_MAINDIC, 0, 0), IPC_STAT, &main), 0);
  EXPECT_NE(main.shm_cpid, server.pid());  // made by the start-up's loader

  // The next request process attaches what the start-up filled.
  EXPECT_TRUE(StatusAnswered(files.port()));
  shmid_ds again{};
  ASSERT_EQ(::shmctl(::shmget(SHMKEY_MAINDIC, 0, 0), IPC_STAT, &again), 0);
  EXPECT_EQ(again.shm_cpid, main.shm_cpid);
  EXPECT_NE(again.shm_lpid, main.shm_cpid);
  EXPECT_EQ(0, server.Interrupt());
  RemoveDicSegments();
}

TEST(DtarvinodDictionaries, AMissingMainDictionaryRefusesTheStartNamingIt) {
  RemoveDicSegments();
  ServerFiles files;
  ASSERT_EQ("", files.dictionary_error());
  const std::string missing = files.root() + "/lib/k_dic/DICMAIN.DIC";
  std::filesystem::remove(missing);
  ProgramResult run = RunProgram(BinPath("dtarvinod"), {files.WriteConfig()});
  EXPECT_EQ(1, run.exit_status);
  // The loader's own line, on standard error.
  EXPECT_NE((run.out + run.err).find(missing), std::string::npos)
      << run.out << run.err;
  EXPECT_LT(::shmget(SHMKEY_MAINDIC, 0, 0), 0);
  RemoveDicSegments();
}

// A load that only returns -5300 ends no request process, and the request
// processes serve every request without the analyser: the start goes on,
// with one line naming the missing file.
TEST(DtarvinodDictionaries, AMissingCompoundNounTextStartsWithAWarning) {
  RemoveDicSegments();
  ServerFiles files;
  ASSERT_EQ("", files.dictionary_error());
  const std::string missing = files.root() + "/lib/k_dic/DICCN.CON";
  std::filesystem::remove(missing);
  MemberStandIn member(MemberFixture(2));
  WriteText(files.db() + "/PLOX.xml",
            "<PLOX><Server SERVER_ID=\"1\" IP_ADDRESS=\"127.0.0.1\" PORT=\"" +
                std::to_string(member.port()) +
                "\" DB_NAME=\"n\" DB_DESCRIPTION=\"d\"/></PLOX>");
  RunningServer server(BinPath("dtarvinod"), files.WriteConfig());
  ASSERT_TRUE(server.ready()) << server.Output();
  EXPECT_NE(server.Output().find(
                "[WARNING] " + missing +
                " cannot be loaded (No such file or directory): IDX was not "
                "initialized; the request processes serve every request "
                "without the analyser\n"),
            std::string::npos)
      << server.Output();

  EXPECT_TRUE(StatusAnswered(files.port())) << server.Output();
  Cparameter_t request, answer;
  request.QUERY = "apple";
  request.TABLE_NAME = {"1.t1", "1.t2"};
  ClientLIB client("127.0.0.1", files.port(), false);
  client.Request("RETRIEVE", request, answer);
  EXPECT_EQ(answer.ERRCODE, 0) << answer.ERRMSG;
  EXPECT_EQ(answer.TOTAL_DF, 2u);
  EXPECT_EQ(0, server.Interrupt());
  RemoveDicSegments();
}

TEST(DtarvinodDictionaries, ALockHeldPastItsBoundIsAnsweredAndLogged) {
  RemoveDicSegments();
  ServerFiles files;
  ASSERT_EQ("", files.dictionary_error());
  RunningServer server(BinPath("dtarvinod"), files.WriteConfig(), {"-L"});
  ASSERT_TRUE(server.ready()) << server.Output();
  const std::string lock = files.root() + "/lib/k_dic/" + kDicShmLockName;
  FlockHolder holder(lock, true);
  ASSERT_TRUE(holder.held());

  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  auto answer = Ask(files.port(), RequestText("CHECK_STATUS"));
  const std::chrono::duration<double> waited = Clock::now() - start;
  std::printf("answered after %.2f s\n", waited.count());
  ASSERT_TRUE(answer) << server.Output();
  EXPECT_NE(answer->find("<Process>ERROR</Process>"), std::string::npos);
  EXPECT_NE(answer->find("<Errcode>-5300</Errcode>"), std::string::npos)
      << *answer;
  // It waited the bound and then answered (no closer bound on a loaded
  // machine).
  EXPECT_GE(waited, kDicShmLockWait);
  EXPECT_LT(waited, kDicShmLockWait + std::chrono::seconds(30));
  const std::string line = DicShmLockBusyText(lock);
  EXPECT_TRUE(WaitFor([&] {
    return server.Output().find("[ERROR] " + line + "\n") != std::string::npos;
  })) << server.Output();
  std::ifstream log(files.db() + "/tarvinod.log");
  const std::string logged{std::istreambuf_iterator<char>(log), {}};
  EXPECT_NE(logged.find(line + "\n"), std::string::npos) << logged;

  // Let go, the next request is served.
  holder.Release();
  EXPECT_TRUE(StatusAnswered(files.port())) << server.Output();
  EXPECT_EQ(0, server.Interrupt());
  RemoveDicSegments();
}

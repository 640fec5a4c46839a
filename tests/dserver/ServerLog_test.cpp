/*
 * Runs the log writers on files in a scratch directory and reads the results back: what is
 * created, how entries are laid out and when a log is rotated. The fixture points config.LOG_PATH
 * at that directory and switches log_flag on; logging_open then prepares the files, and the
 * child_log_write_ functions append to them. Both settings are globals, so a change made in a test
 * lasts until the fixture sets them again.
 */
#include "dserver/ServerLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "dserver/ServerConfig.h"
#include "support/ServerTestFiles.h"
#include "support/TempDir.h"

namespace {

class ServerLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config.LOG_PATH = dir_.str() + "/";
    log_flag = 1;
  }
  void TearDown() override { log_flag = 0; }

  int Open(int flag, int uFlag) {
    ::testing::internal::CaptureStdout();
    int result = logging_open(flag, uFlag);
    ::testing::internal::GetCapturedStdout();
    return result;
  }
  // Runs a writer with its trace lines kept away from the test's output.
  template <typename F>
  void Quiet(F writer) {
    ::testing::internal::CaptureStdout();
    writer();
    ::testing::internal::GetCapturedStdout();
  }
  std::string Log() const { return ReadText((dir_ / "tarvinod.log").string()); }
  // truncate extends the file without writing the rest, so 100 MiB need little disk where holes
  // are supported. A failed ASSERT leaves just this helper, not the test.
  void Sparse(const std::string& name, off_t size) const {
    WriteText((dir_ / name).string(), name);
    ASSERT_EQ(0, ::truncate((dir_ / name).c_str(), size));
  }

  TempDir dir_;
};

TEST_F(ServerLogTest, WithoutLoggingNothingIsCreatedOrWritten) {
  ASSERT_EQ(0, Open(0, 0));
  log_flag = 0;
  Quiet([] { child_log_write_indata(42, "<Message/>"); });
  Quiet([] { child_log_write_error(42); });
  EXPECT_FALSE(Exists((dir_ / "tarvinod.log").string()));
  EXPECT_FALSE(Exists((dir_ / "_tarvinod_lock.sys").string()));
}

TEST_F(ServerLogTest, FilesAreCreatedReadableAndExistingOnesKept) {
  WriteText((dir_ / "tarvinod.log").string(), "old entry\n");
  // A umask of 077 would cut 0644 down to 0600, so the modes below show that it does not decide
  // them. It is restored before the asserts, which could return early.
  mode_t old = ::umask(077);
  int result = Open(1, 1);
  ::umask(old);
  ASSERT_EQ(0, result);
  EXPECT_EQ("old entry\n", Log());
  for (const char* name : {"u_tarvinod.log", "_tarvinod_lock.sys"}) {
    struct stat st {};
    ASSERT_EQ(0, ::stat((dir_ / name).c_str(), &st)) << name;
    EXPECT_EQ(0644u, st.st_mode & 0777) << name;
  }

  config.LOG_PATH = dir_.str() + "/missing/";
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(-1, logging_open(1, 0));
  EXPECT_EQ("ERROR : can't create log file[" + dir_.str() +
                "/missing/tarvinod.log]\n",
            ::testing::internal::GetCapturedStdout());
}

TEST_F(ServerLogTest, EntriesHaveTheirLines) {
  ASSERT_EQ(0, Open(1, 0));
  Quiet([] { child_log_write_start(); });
  Quiet([] { child_log_write_indata(42, "<Message>x</Message>"); });
  Quiet([] { child_log_write_error(43); });
  const std::string time = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n";
  // Nothing forks here, so the start entry carries this process's own pid, while 42 and 43 are
  // merely passed in. In that entry the time comes first; in the other two the pid line does.
  std::regex expected("^" + time + "Child's pid : " + std::to_string(::getpid()) +
                      " - Start OK!!\n"
                      "\\[Child-Pid\\] : 42\n" + time +
                      "<Message>x</Message>\n\n"
                      "\\[Child-Pid\\] : 43\n" + time +
                      "Receive Message Error..\n\n$");
  EXPECT_TRUE(std::regex_match(Log(), expected)) << Log();

  // A log removed under the running server is started again.
  ASSERT_EQ(0, ::unlink((dir_ / "tarvinod.log").c_str()));
  // The writer has to open the log by name again: writing through a descriptor from before the
  // unlink would leave no file to read.
  Quiet([] { child_log_write_busy(44); });
  EXPECT_NE(Log().find("Busy\n\n"), std::string::npos);
}

TEST_F(ServerLogTest, RotationPastOneHundredMebibytes) {
  ASSERT_EQ(0, Open(1, 0));
  // 100 * 1024 * 1024 bytes exactly, which is not yet past the limit.
  Sparse("tarvinod.log", 104857600);
  Quiet([] { child_log_write_error(1); });
  EXPECT_FALSE(Exists((dir_ / "tarvinod.log.01").string()));

  // One byte more moves the log to ".01" first; every copy moves up and the
  // old ".10" is lost.
  for (int k = 1; k <= 10; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "tarvinod.log.%02d", k);
    // Each copy holds its own name, so its text later tells where it came from: .02 ends up with
    // "tarvinod.log.01".
    WriteText((dir_ / name).string(), name);
  }
  Sparse("tarvinod.log", 104857601);
  Quiet([] { child_log_write_error(2); });
  struct stat st {};
  ASSERT_EQ(0, ::stat((dir_ / "tarvinod.log.01").c_str(), &st));
  EXPECT_GT(st.st_size, 104857600);
  EXPECT_EQ("tarvinod.log.01", ReadText((dir_ / "tarvinod.log.02").string()));
  EXPECT_EQ("tarvinod.log.09", ReadText((dir_ / "tarvinod.log.10").string()));
  EXPECT_FALSE(Exists((dir_ / "tarvinod.log.11").string()));
  std::string fresh = Log();
  EXPECT_EQ(0u, fresh.find("[Child-Pid] : 2\n"));
}

}  // namespace

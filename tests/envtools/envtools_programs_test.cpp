// The two environment tools run as real programs on temporary directories.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "envtools/QTM/qtm_m.h"
#include "support/FileBytes.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The usage test expects this same string after "Usage:", so the path used to start the program is
// also part of its expected output.
const std::string kEnvgauge = BinPath("envgauge");
const std::string kSumenvSetup = BinPath("sumenv_setup");

// Compared as part of the whole standard output, so the two blanks after "read" and the final
// newline have to stay as they are.
const std::string kCannotRead =
    "QTM_DB_ENVIRONMENT: Cannot read  __db.stat file\n";

// Lists one level only: a file inside a subdirectory does not appear, while the subdirectory
// itself and any link do. Being a set, the result does not depend on the order in which the
// directory is read.
std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The complete standard output of a successful run. `dir` has to be the argument as typed, and
// `log_mode` is 0 or 1 whatever the nonzero byte in the record was.
std::string Stat(const std::string& dir, int processes, int log_mode) {
  return "DBDir:" + dir + "\n----- environment stat ----\n # of process:" +
         std::to_string(processes) + "\n log mode    :" +
         std::to_string(log_mode) + "\n---------------------------\n";
}

// Bytes 0 to 3 hold the count, lowest first, and byte 4 the log mode. Bytes a short record lacks
// count as zero: {0x40, 0x42, 0x0f} is 0x0f4240, so 1000000, the same as in the eight-byte case.
TEST(Envgauge, PrintsTheRecordOrWhyNot) {
  const struct {
    const char* name;
    std::optional<Bytes> record;  // nothing: no __db.stat
    int status;
    int processes;
    int log_mode;
    std::string error;  // the line after "DBDir:" when failing
  } cases[] = {
      {"reset record", Bytes{0, 0, 0, 0, 0}, 0, 0, 0, ""},
      {"three processes, logging", Bytes{3, 0, 0, 0, 1, 0, 0, 0}, 0, 3, 1, ""},
      {"log byte above one", Bytes{3, 0, 0, 0, 2, 0, 0, 0}, 0, 3, 1, ""},
      {"empty record", Bytes{}, 0, 0, 0, ""},
      {"large count", Bytes{0x40, 0x42, 0x0f, 0, 0, 0, 0, 0}, 0, 1000000, 0,
       ""},
      {"one byte", Bytes{3}, 0, 3, 0, ""},
      {"three bytes", Bytes{0x40, 0x42, 0x0f}, 0, 1000000, 0, ""},
      {"missing record", std::nullopt, 1, 0, 0, kCannotRead},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // An empty `Bytes` still leaves a zero-length file, which reads as no processes and no
    // logging. With `nullopt` there is no file at all, and that is the failing case.
    if (c.record) WriteBytes(dir / "__db.stat", *c.record);
    const ProgramResult run = RunProgram(kEnvgauge, {dir.str()});
    EXPECT_EQ(run.exit_status, c.status) << c.name;
    if (c.status == 0) {
      EXPECT_EQ(run.out, Stat(dir.str(), c.processes, c.log_mode)) << c.name;
    } else {
      // The "DBDir:" line comes out before the record is looked at, so a failing run prints it
      // too, and the error follows on standard output.
      EXPECT_EQ(run.out, "DBDir:" + dir.str() + "\n" + c.error) << c.name;
    }
  }
}

TEST(Envgauge, MissingDirectoryAndRelativePath) {
  TempDir dir;
  const std::string missing = (dir / "nowhere").string();
  ProgramResult run = RunProgram(kEnvgauge, {missing});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "DBDir:" + missing + "\nQTM_UTIL: Directory not exist\n");

  // Resolved before use, but shown as typed.
  WriteBytes(dir / "__db.stat", {5, 0, 0, 0, 0, 0, 0, 0});
  // Relative to the test's own working directory, so this holds as long as the program is started
  // in that directory.
  const std::string relative = fs::relative(dir.path(), fs::current_path());
  run = RunProgram(kEnvgauge, {relative});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, Stat(relative, 5, 0));
}

// Ties the writer in the storage manager to the reader in the tool, so that a change of layout on
// one side alone shows up here. The update replaces both fields: the count goes from 0 to 12 and
// logging from on to off.
TEST(Envgauge, ReadsWhatTheStorageManagerWrote) {
  TempDir dir;
  const qtm_m qtm;
  ASSERT_EQ(qtm.create_env_stat_file(dir.str(), true), 0);
  ProgramResult run = RunProgram(kEnvgauge, {dir.str()});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, Stat(dir.str(), 0, 1));

  ASSERT_EQ(qtm.update_env_stat_file(dir.str(), env_stat_t(12, false)), 0);
  run = RunProgram(kEnvgauge, {dir.str()});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, Stat(dir.str(), 12, 0));
}

TEST(Envgauge, ANamedPipeIsNotWaitedOn) {
  // Nobody ever writes into it: opening it to read would wait for ever.
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "__db.stat").c_str(), 0644), 0);
  const ProgramResult run = RunProgram(kEnvgauge, {dir.str()});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "DBDir:" + dir.str() + "\n" + kCannotRead);
  // Standard output is the same as for a missing record. This message is what shows that the pipe
  // was found and turned down for its type.
  EXPECT_NE(run.err.find("/__db.stat is not a regular file; it was not read\n"),
            std::string::npos)
      << run.err;
}

TEST(EnvTools, WrongArgumentCountPrintsUsage) {
  const std::string gauge_usage = "Usage:" + kEnvgauge +
                                  " DBDir \n  -DBDir  : Directory of tarvino "
                                  "db (=env)\n";
  const std::string setup_usage = "Usage:" + kSumenvSetup +
                                  " DBDir \n  -DBDir  : Directory of tarvino "
                                  "summary db \n";
  // One argument too few and one too many. "/tmp" is an existing directory, so the second list can
  // fail for its length alone.
  const std::vector<std::vector<std::string>> arg_lists = {{}, {"/tmp", "/tmp"}};
  for (const auto& args : arg_lists) {
    ProgramResult run = RunProgram(kEnvgauge, args);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, gauge_usage);
    run = RunProgram(kSumenvSetup, args);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, setup_usage);
  }
}

// What goes is decided by the prefix "__db." in the top directory. The bare "__db." and the empty
// directory "__db.empty" match it; "__db" lacks the dot, "x__db.1" has the prefix in the wrong
// place, and "data/__db.005" lies one level down.
TEST(SumenvSetup, ResetKeepsOtherFilesAndWritesAZeroRecord) {
  TempDir dir;
  TempDir outside;
  WriteBytes(dir / "__db.001", {1, 2, 3});
  WriteBytes(dir / "__db.002", {4});
  WriteBytes(dir / "__db.stat", {3, 0, 0, 0, 1, 0, 0, 0});
  WriteBytes(dir / "__db.", {});
  WriteBytes(dir / "DB_CONFIG", {'s', 'e', 't', '\n'});
  WriteBytes(dir / "summary.db", {9, 9});
  WriteBytes(dir / "__db", {7});
  WriteBytes(dir / "x__db.1", {7});
  fs::create_directory(dir / "data");
  WriteBytes(dir / "data" / "__db.005", {7});
  fs::create_directory(dir / "__db.empty");
  // A link among the region files goes; what it points at stays.
  WriteBytes(outside / "victim", {1, 1});
  fs::create_symlink(outside / "victim", dir / "__db.003");

  // "__db.stat" is in this list because it is written anew, not because the old one survives: its
  // count of 3 has to be gone afterwards.
  const std::set<std::string> kept = {"DB_CONFIG", "summary.db", "__db",
                                      "x__db.1", "data", "__db.stat"};
  // The second round starts from a directory that has already been reset, where the one matching
  // entry is the record of the first round, and has to end in the same state.
  for (int round = 0; round < 2; ++round) {
    const ProgramResult run = RunProgram(kSumenvSetup, {dir.str()});
    EXPECT_EQ(run.exit_status, 0) << round;
    EXPECT_EQ(run.out, "DBDir:" + dir.str() + "\n") << round;
    EXPECT_EQ(Names(dir.path()), kept) << round;
    // Round brackets make this five zero bytes: four for the count and one for the log mode. The
    // storage manager writes eight, and both lengths are readable.
    EXPECT_EQ(ReadBytes(dir / "__db.stat"), Bytes(5, 0)) << round;
    EXPECT_FALSE(fs::is_symlink(dir / "__db.stat"));
  }
  EXPECT_EQ(ReadBytes(dir / "DB_CONFIG"), (Bytes{'s', 'e', 't', '\n'}));
  EXPECT_EQ(ReadBytes(dir / "data" / "__db.005"), Bytes{7});
  EXPECT_EQ(ReadBytes(outside / "victim"), (Bytes{1, 1}));

  // The reset record reads back as no processes and no logging.
  const ProgramResult gauge = RunProgram(kEnvgauge, {dir.str()});
  EXPECT_EQ(gauge.exit_status, 0);
  EXPECT_EQ(gauge.out, Stat(dir.str(), 0, 0));
}

// Having nothing to remove is no error; the record is written all the same.
TEST(SumenvSetup, EmptyDirectoryGetsARecord) {
  TempDir dir;
  const ProgramResult run = RunProgram(kSumenvSetup, {dir.str()});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"__db.stat"});
  EXPECT_EQ(ReadBytes(dir / "__db.stat"), Bytes(5, 0));
}

TEST(SumenvSetup, Failures) {
  TempDir dir;
  const std::string missing = (dir / "nowhere").string();
  WriteBytes(dir / "plain", {1});
  fs::create_directory(dir / "env");
  // The file put inside keeps this directory from being removed, unlike the empty "__db.empty" of
  // the reset test, because the reset does not descend into directories.
  fs::create_directory(dir / "env" / "__db.busy");
  WriteBytes(dir / "env" / "__db.busy" / "inside", {1});
  const std::string env = (dir / "env").string();

  // The cases follow the steps of the reset: find the directory, check its type, remove the region
  // entries, create the record. "/proc/sys" gets as far as the last step, since it exists on Linux
  // but accepts no new files, even from root.
  const struct {
    const char* name;
    std::string arg;
    std::string error;
  } cases[] = {
      {"missing directory", missing, missing + ":Not exist directory"},
      {"not a directory", (dir / "plain").string(),
       (dir / "plain").string() + " is not directory..."},
      {"region entry that cannot go", env,
       env + "/__db.busy delete error.."},
      {"record that cannot be created", "/proc/sys",
       "/proc/sys/__db.stat file cann't create "},
  };
  for (const auto& c : cases) {
    const ProgramResult run = RunProgram(kSumenvSetup, {c.arg});
    EXPECT_EQ(run.exit_status, 1) << c.name;
    EXPECT_EQ(run.out, "DBDir:" + c.arg + "\n" + c.error + "\n") << c.name;
  }
  // A failed removal stops the reset before a new record is written.
  EXPECT_FALSE(fs::exists(dir / "env" / "__db.stat"));
}

}  // namespace

/*
 * Checks how the storage manager keeps an environment directory: the `__db.stat` record, the
 * `DB_CONFIG` file, the start of the Berkeley DB engine, and the path and directory helpers
 * underneath. The codec is pinned with literal bytes first; later tests build their expected
 * records with that codec and compare them with what is on disk. Tests that touch files work in a
 * fresh `TempDir` and expect a distinct error code for each kind of failure. The working
 * directory, the umask and the file-size limit belong to the whole process, so they are put back
 * after use or changed in a forked child.
 */
#include "envtools/QTM/qtm_m.h"

#include <db.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/FileBytes.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "envtools/env_stat_t.h"
#include "envtools/ORVU/om_m.h"

namespace {

// The count is a signed 32-bit number stored lowest byte first: 0x01020304 becomes 4, 3, 2, 1, and
// -1 becomes four 0xff bytes. Each record is also decoded again, so both directions have to agree
// on the layout.
TEST(EnvStatCodec, WritesLittleEndianCountLogByteAndZeroPadding) {
  const struct {
    env_stat_t record;
    EnvStatBytes bytes;
  } cases[] = {
      {{0, false}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {{3, true}, {3, 0, 0, 0, 1, 0, 0, 0}},
      {{0x01020304, false}, {4, 3, 2, 1, 0, 0, 0, 0}},
      {{-1, true}, {0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeEnvStat(c.record), c.bytes) << c.record.num_of_process;
    const env_stat_t back = DecodeEnvStat(c.bytes);
    EXPECT_EQ(back.num_of_process, c.record.num_of_process);
    EXPECT_EQ(back.log_mode, c.record.log_mode);
  }
  // Any nonzero log byte means logging; padding carries nothing.
  const env_stat_t odd = DecodeEnvStat({9, 0, 0, 0, 0x80, 7, 7, 7});
  EXPECT_EQ(odd.num_of_process, 9);
  EXPECT_TRUE(odd.log_mode);
}

// Zero, system errno values and Berkeley DB codes get the library's text, the manager's own codes
// get fixed texts, and unknown codes give an empty string. -30800 and -30799 sit on either side of
// the edge of the Berkeley DB range: the first still goes to `db_strerror`, the second yields
// nothing.
TEST(QtmErrMsg, ChoosesTheTextBySourceOfTheCode) {
  const struct {
    int code;
    std::string text;
  } cases[] = {
      {0, "Successful return: 0"},
      {ENOENT, std::strerror(ENOENT)},
      {DB_NOTFOUND, db_strerror(DB_NOTFOUND)},
      {DB_BUFFER_SMALL, db_strerror(DB_BUFFER_SMALL)},
      {-30800, db_strerror(-30800)},
      {-4016, "QTM_DB_ENVIRONMENT: Cannot read  __db.stat file"},
      {-4312, "QTM_UTIL: Directory not exist"},
      {-30799, ""},
      {-60009, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qtm_m::err_msg(c.code), c.text) << c.code;
  }
}

// Length is no error here: missing bytes count as zero and bytes after the eighth are ignored. {7,
// 1, 0, 0} gives 7 + 1 * 256 = 263, and a lone 0xff gives 255 rather than -1, as the upper three
// bytes are zero.
TEST(QtmReadEnvStatFile, RecordsOfEverySize) {
  const struct {
    const char* name;
    std::optional<Bytes> file;  // nothing: no __db.stat at all
    int code;
    env_stat_t expected;
  } cases[] = {
      {"full record", Bytes{3, 0, 0, 0, 1, 0, 0, 0}, 0, {3, true}},
      {"reset record", Bytes{0, 0, 0, 0, 0}, 0, {0, false}},
      {"empty record", Bytes{}, 0, {0, false}},
      {"count only", Bytes{7, 1, 0, 0}, 0, {263, false}},
      {"longer file", Bytes{2, 0, 0, 0, 1, 0, 0, 0, 9, 9, 9, 9}, 0, {2, true}},
      // Whatever a short record holds fills the leading bytes.
      {"one byte", Bytes{0xff}, 0, {255, false}},
      {"two bytes", Bytes{5, 0}, 0, {5, false}},
      {"three bytes", Bytes{1, 2, 3}, 0, {0x030201, false}},
      {"no record", std::nullopt, QTM_ERR_ENV_STAT_READ, {-7, true}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    if (c.file) WriteBytes(dir / "__db.stat", *c.file);
    // No readable case expects a count of -7, so a read that reported success without filling the
    // record would be noticed.
    env_stat_t stat(-7, true);  // left alone on failure
    EXPECT_EQ(om_m().read_env_stat_file(dir.str(), stat), c.code) << c.name;
    EXPECT_EQ(stat.num_of_process, c.expected.num_of_process) << c.name;
    EXPECT_EQ(stat.log_mode, c.expected.log_mode) << c.name;
  }
}

TEST(QtmReadEnvStatFile, UnusablePlaces) {
  TempDir dir;
  env_stat_t stat;
  const om_m om;
  EXPECT_EQ(om.read_env_stat_file((dir / "missing").string(), stat),
            QTM_ERR_DIR_NOT_EXIST);
  // An empty path does not stand for the current directory; it fails to resolve like a missing
  // one.
  EXPECT_EQ(om.read_env_stat_file("", stat), QTM_ERR_DIR_NOT_EXIST);

  // A record that opens but cannot be read is no record.
  std::filesystem::create_directory(dir / "__db.stat");
  // Linux lets a directory be opened for reading and refuses the read that follows, so this
  // reaches the step after the open.
  EXPECT_EQ(om.read_env_stat_file(dir.str(), stat), QTM_ERR_ENV_STAT_READ);

  // A plain file in place of the directory.
  WriteBytes(dir / "plain", {1, 0, 0, 0});
  // The path itself resolves, so the directory check passes and the failure comes from looking for
  // `__db.stat` below a plain file. That is why the code differs from the one for a missing
  // directory.
  EXPECT_EQ(om.read_env_stat_file((dir / "plain").string(), stat),
            QTM_ERR_ENV_STAT_READ);
}

TEST(QtmReadEnvStatFile, ResolvesRelativeAndLinkedDirectories) {
  TempDir dir;
  std::filesystem::create_directory(dir / "env");
  WriteBytes(dir / "env" / "__db.stat", {4, 0, 0, 0, 1, 0, 0, 0});
  std::filesystem::create_directory_symlink(dir / "env", dir / "link");

  const auto relative =
      std::filesystem::relative(dir / "env", std::filesystem::current_path());
  // Three spellings of one directory: relative to the working directory, through a link, and with
  // "..", "." inside. A fresh `stat` in each round keeps an earlier result from standing in for a
  // later one.
  for (const std::string& path :
       {relative.string(), (dir / "link").string(),
        (dir / "env" / ".." / "env" / ".").string()}) {
    env_stat_t stat;
    ASSERT_EQ(om_m().read_env_stat_file(path, stat), 0) << path;
    EXPECT_EQ(stat.num_of_process, 4) << path;
    EXPECT_TRUE(stat.log_mode) << path;
  }
}

namespace fs = std::filesystem;

// Expected file contents, made with the encoder under test elsewhere. The literal bytes in the
// codec test are what keep this from agreeing with a wrong layout.
Bytes Record(int processes, bool logging) {
  const EnvStatBytes bytes = EncodeEnvStat(env_stat_t(processes, logging));
  return Bytes(bytes.begin(), bytes.end());
}

// Restores the working directory a test moved away from.
class CwdGuard {
 public:
  // Saved as an absolute path, so the way back works even when the directory the test moved into
  // has been removed.
  CwdGuard() : saved_(fs::current_path()) {}
  ~CwdGuard() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

// The steps build on one another: each call starts from the record the previous one left, so their
// order matters.
TEST(QtmEnvStatFile, CreateReadUpdateDestroy) {
  TempDir dir;
  const std::string home = dir.str();
  const fs::path record = dir / "__db.stat";
  const om_m om;
  // An old, longer record is replaced, not overlaid.
  WriteBytes(record, Bytes(12, 9));

  ASSERT_EQ(om.create_env_stat_file(home, false), 0);
  EXPECT_EQ(ReadBytes(record), Record(0, false));
  // The mask can be read only by setting it, so it is set to 0 for a moment and put back on the
  // next line.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a mask of 022 this expects 0644, with 077 it expects 0600.
  EXPECT_EQ(fs::status(record).permissions() & fs::perms::all,
            fs::perms(0644 & ~mask));
  ASSERT_EQ(om.create_env_stat_file(home, true), 0);
  EXPECT_EQ(ReadBytes(record), Record(0, true));

  const env_stat_t busy(3, false);
  // An update writes the whole record, not just the count: logging was on after the last create
  // and is off afterwards.
  ASSERT_EQ(om.update_env_stat_file(home, busy), 0);
  EXPECT_EQ(ReadBytes(record), Record(3, false));
  env_stat_t back(-7, true);
  ASSERT_EQ(om.read_env_stat_file(home + "/.", back), 0);
  EXPECT_EQ(back.num_of_process, 3);
  EXPECT_FALSE(back.log_mode);

  ASSERT_EQ(om.destroy_env_stat_file(home), 0);
  EXPECT_FALSE(fs::exists(record));
  // Destroying a record that is already gone is reported as a failure, so callers cannot repeat
  // the call and expect 0.
  EXPECT_EQ(om.destroy_env_stat_file(home), QTM_ERR_ENV_STAT_DESTROY);
  EXPECT_EQ(om.read_env_stat_file(home, back), QTM_ERR_ENV_STAT_READ);
  // An update makes the record when there is none.
  EXPECT_EQ(om.update_env_stat_file(home, busy), 0);
  EXPECT_EQ(ReadBytes(record), Record(3, false));
}

TEST(QtmEnvStatFile, RecordsThatCannotBeWritten) {
  TempDir dir;
  TempDir outside;
  const om_m om;
  const std::string missing = (dir / "missing").string();
  const env_stat_t stat(1, true);

  // A directory that does not resolve fails every operation alike.
  EXPECT_EQ(om.create_env_stat_file(missing, true), QTM_ERR_DIR_NOT_EXIST);
  EXPECT_EQ(om.update_env_stat_file(missing, stat), QTM_ERR_DIR_NOT_EXIST);
  EXPECT_EQ(om.destroy_env_stat_file(missing), QTM_ERR_DIR_NOT_EXIST);
  EXPECT_EQ(om.init_subsystem(missing), QTM_ERR_DIR_NOT_EXIST);
  std::string resolved;
  // The last argument asks for links and dots to be resolved, which needs the path to exist.
  // Without it a missing path is accepted, as the table in `WithoutResolving` shows.
  EXPECT_EQ(om.absolute_path(missing, resolved, true), QTM_ERR_DIR_NOT_EXIST);

  // A link planted under the record's name is not followed.
  WriteBytes(outside / "victim", {7});
  fs::create_symlink(outside / "victim", dir / "__db.stat");
  // Create and update refuse the same link but each with its own code, which tells the caller
  // which operation failed.
  EXPECT_EQ(om.create_env_stat_file(dir.str(), true), QTM_ERR_ENV_STAT_CREATE);
  EXPECT_EQ(om.update_env_stat_file(dir.str(), stat), QTM_ERR_ENV_STAT_UPDATE);
  EXPECT_EQ(ReadBytes(outside / "victim"), Bytes{7});

  // Nor is a record that opens but takes only part of its bytes a success.
  // The file-size limit is the process's, so a child takes it.
  fs::remove(dir / "__db.stat");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child ends with `_exit`, so its copies of the `TempDir` objects are not destroyed and the
  // directories stay for the parent. Its verdict travels in the exit status, because a failed
  // expectation in the child would not reach the parent's test result.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Four bytes is half of the eight-byte record, so a write stops midway. `SIGXFSZ` has to be
    // ignored first, as its default action would end the child before the error code comes back.
    const rlimit small{4, 4};
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool refused =
        om.create_env_stat_file(dir.str(), true) == QTM_ERR_ENV_STAT_CREATE &&
        om.update_env_stat_file(dir.str(), stat) == QTM_ERR_ENV_STAT_UPDATE;
    ::_exit(refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit status has a meaning only after a normal exit; a child ended by a signal fails the
  // test as well.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Failure to open the file comes back as the plain errno value, here `ENOENT`, and not as one of
// the manager's own codes.
TEST(QtmDbConfig, SixLinesWithTheLargerLogBuffer) {
  TempDir dir;
  const om_m om;
  // The old file is longer than the 138 bytes expected below, so leftovers would show if it were
  // overwritten without being cut.
  WriteBytes(dir / "DB_CONFIG", Bytes(500, 'x'));
  ASSERT_EQ(om.create_db_config_file(dir.str()), 0);
  const std::string expected =
      "set_lk_max_locks 500000\n"
      "set_lk_max_lockers 100000\n"
      "set_lk_max_objects 50000\n"
      "set_lg_regionmax 600000\n"
      "set_lg_bsize 3276800\n"
      "set_tx_max 500000\n";
  EXPECT_EQ(ReadBytes(dir / "DB_CONFIG"), Bytes(expected.begin(), expected.end()));

  // A configuration that was never written is not reported as written.
  EXPECT_EQ(om.create_db_config_file((dir / "missing").string()), ENOENT);
}

TEST(QtmInitSubsystem, LeavesAnEnvironmentAndAFreshLoggingRecord) {
  TempDir dir;
  const om_m om;
  fs::create_directory(dir / "data");
  // The logs have nowhere to go: the engine refuses and no record appears.
  EXPECT_EQ(om.init_subsystem(dir.str()), QTM_ERR_INIT_SUBSYSTEM);
  EXPECT_FALSE(fs::exists(dir / "__db.stat"));

  fs::create_directory(dir / "log");
  // A start resets the record: the five processes and the logging turned off here have to become
  // zero processes with logging on.
  WriteBytes(dir / "__db.stat", Record(5, false));
  // The second run recovers the environment the first one left.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(om.init_subsystem(dir.str()), 0) << round;
    EXPECT_EQ(ReadBytes(dir / "__db.stat"), Record(0, true)) << round;
  }
  // Berkeley DB's own tool opens the directory independently of `om`, which shows that a usable
  // environment was left behind. It has to be installed at this path for the test to pass.
  const ProgramResult stat = RunProgram("/usr/bin/db_stat", {"-e", "-h", dir.str()});
  EXPECT_EQ(stat.exit_status, 0);
  EXPECT_NE(stat.out.find("Environment version"), std::string::npos)
      << stat.out;
}

// Without resolving, the work is on the text alone. A relative path is put after the working
// directory, a leading "./" and a trailing slash are dropped, ".." stays, and nothing has to
// exist. ".x" is a name that starts with a dot, not "./" followed by a name.
TEST(QtmAbsolutePath, WithoutResolving) {
  TempDir dir;
  // Declared after `dir` and therefore destroyed before it, so the process has left the temporary
  // directory by the time `dir` is destroyed.
  CwdGuard guard;
  fs::current_path(dir.path());
  const std::string cwd = fs::current_path().string();
  const om_m om;
  const struct {
    std::string path;
    std::string absolute;
  } cases[] = {
      {"./x", cwd + "/x"},
      {".", cwd},
      {".x", cwd + "/.x"},
      {"../x", cwd + "/../x"},
      {"x/", cwd + "/x"},
      {"./x/", cwd + "/x"},
      {"x/y", cwd + "/x/y"},
      {"/a/b/", "/a/b"},
      {"/", "/"},
      {"/no/such/place", "/no/such/place"},
  };
  for (const auto& c : cases) {
    // Has to be replaced and not appended to.
    std::string result = "old";
    EXPECT_EQ(om.absolute_path(c.path, result, false), 0) << c.path;
    EXPECT_EQ(result, c.absolute) << c.path;
  }

  // Resolving follows links and leaves no "." or "..".
  fs::create_directory(dir / "real");
  fs::create_directory_symlink(dir / "real", dir / "link");
  std::string result;
  // The first "link" leads to "real", ".." goes back up to the temporary directory, and the second
  // "link" leads to "real" again.
  ASSERT_EQ(om.absolute_path("./link/../link/", result, true), 0);
  EXPECT_EQ(result, fs::canonical(dir / "real").string());
}

TEST(QtmAbsolutePath, CurrentDirectoryOfAnyLengthOrNone) {
  TempDir dir;
  CwdGuard guard;
  const om_m om;
  // Deeper than the 1024 bytes the storage manager once kept for it.
  fs::path deep = fs::canonical(dir.path());
  while (deep.string().size() <= 1100) deep /= std::string(100, 'd');
  // Each round of the loop adds 101 bytes: a base of 20 bytes ends at 1131 after eleven rounds.
  // Single names of 100 bytes stay within the usual limit of 255, so the directories can be
  // created.
  fs::create_directories(deep);
  fs::current_path(deep);
  std::string result;
  ASSERT_EQ(om.get_cwd(result), 0);
  EXPECT_EQ(result, deep.string());
  ASSERT_EQ(om.absolute_path("x", result, false), 0);
  EXPECT_EQ(result, deep.string() + "/x");

  // A current directory that was removed cannot be named.
  fs::create_directory(dir / "gone");
  fs::current_path(dir / "gone");
  fs::remove(dir / "gone");
  EXPECT_EQ(om.get_cwd(result), QTM_ERR_GET_CWD);
  EXPECT_EQ(om.absolute_path("x", result, false), QTM_ERR_GET_CWD);
  // An absolute path does not need the working directory, so it still succeeds here.
  EXPECT_EQ(om.absolute_path("/x", result, false), 0);
}

TEST(QtmReadDir, NamesAndPresence) {
  TempDir dir;
  const om_m om;
  WriteBytes(dir / "file", {1});
  fs::create_directory(dir / "sub");
  WriteBytes(dir / "sub" / "inner", {1});
  fs::create_symlink(dir / "nowhere", dir / "dangling");

  // The entry put in beforehand shows that `read_dir` appends to the list and does not clear it.
  std::vector<std::string> names = {"kept"};
  ASSERT_EQ(om.read_dir(dir.str(), names), 0);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "kept");
  // Directory order is not defined, so the names are sorted; starting at the second element keeps
  // "kept" in front.
  std::sort(names.begin() + 1, names.end());
  // "." and ".." are left out, "inner" is missing because subdirectories are not entered, and the
  // dangling link is listed like any other entry.
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "dangling", "file", "sub"}));
  EXPECT_EQ(om.read_dir((dir / "file").string(), names), QTM_ERR_READ_DIR);
  EXPECT_EQ(om.read_dir((dir / "missing").string(), names), QTM_ERR_READ_DIR);

  EXPECT_TRUE(om.isFileExist((dir / "file").string()));
  EXPECT_TRUE(om.isFileExist((dir / "sub").string()));
  // The presence check follows the link to its target, so a name that `read_dir` lists can still
  // be reported as absent.
  EXPECT_FALSE(om.isFileExist((dir / "dangling").string()));
  EXPECT_FALSE(om.isFileExist((dir / "missing").string()));
}

}  // namespace

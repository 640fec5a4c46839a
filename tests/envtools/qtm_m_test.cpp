#include "envtools/QTM/qtm_m.h"

#include <db.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "envtools/env_stat_t.h"
#include "envtools/ORVU/om_m.h"

namespace {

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
      {"torn count", Bytes{5, 0}, QTM_ERR_ENV_STAT_READ, {-7, true}},
      {"no record", std::nullopt, QTM_ERR_ENV_STAT_READ, {-7, true}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    if (c.file) WriteBytes(dir / "__db.stat", *c.file);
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
  EXPECT_EQ(om.read_env_stat_file("", stat), QTM_ERR_DIR_NOT_EXIST);

  // A record that opens but cannot be read is no record.
  std::filesystem::create_directory(dir / "__db.stat");
  EXPECT_EQ(om.read_env_stat_file(dir.str(), stat), QTM_ERR_ENV_STAT_READ);

  // A plain file in place of the directory.
  WriteBytes(dir / "plain", {1, 0, 0, 0});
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
  for (const std::string& path :
       {relative.string(), (dir / "link").string(),
        (dir / "env" / ".." / "env" / ".").string()}) {
    env_stat_t stat;
    ASSERT_EQ(om_m().read_env_stat_file(path, stat), 0) << path;
    EXPECT_EQ(stat.num_of_process, 4) << path;
    EXPECT_TRUE(stat.log_mode) << path;
  }
}

}  // namespace

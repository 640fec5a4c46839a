/*
 * Calls checkVersionFile and check_db_ok on a scratch directory and checks the result and the text
 * printed on stdout, which Quiet captures for each call. The database check takes its directory
 * from config.LOG_PATH, so that is set first.
 */
#include <gtest/gtest.h>

#include <string>

#include "dserver/ServerConfig.h"
#include "dserver/ServerLog.h"
#include "support/ServerTestFiles.h"
#include "support/TempDir.h"

namespace {

int Quiet(int (*check)(const std::string&), const std::string& arg,
          std::string* said) {
  ::testing::internal::CaptureStdout();
  int result = check(arg);
  *said = ::testing::internal::GetCapturedStdout();
  return result;
}

TEST(StartupChecks, VersionFileMustShareTheMajorVersion) {
  TempDir dir;
  std::string said;
  EXPECT_EQ(-1, Quiet(checkVersionFile, dir.str(), &said));
  EXPECT_EQ(0u, said.find("WARNING : Failed in reading TARVINO VERSION file("));

  struct Row {
    const char* text;
    // The first two numbers must be 3 and 1; 13.1 shows that finding "3.1" inside the text is not
    // enough.
    int result;
  } rows[] = {{"3.1.7\n", 0}, {" 3.1.30 ", 0}, {"3.2.0", -1}, {"13.1", -1}};
  for (const Row& row : rows) {
    WriteText((dir / "VERSION").string(), row.text);
    EXPECT_EQ(row.result, Quiet(checkVersionFile, dir.str(), &said)) << row.text;
  }
  EXPECT_EQ("ERROR : this version(3.1.30) is not compatable with built "
            "versin(13.1)\n",
            said);
}

TEST(StartupChecks, DatabaseDirectoryMarkers) {
  TempDir dir;
  config.LOG_PATH = dir.str() + "/";
  // check_db_ok takes no argument, so a lambda without captures adapts it to the function pointer
  // Quiet expects.
  auto check = [](const std::string&) { return check_db_ok(); };
  std::string said;
  // No lock file yet: it is made and taken.
  EXPECT_EQ(0, Quiet(+check, "", &said));
  EXPECT_NE(said.find("now create it...."), std::string::npos);
  EXPECT_TRUE(Exists((dir / "_db.lock").string()));

  WriteText((dir / "_db.load.7").string(), "");
  EXPECT_EQ(-1, Quiet(+check, "", &said));
  EXPECT_NE(said.find("tarvino_dbadmin"), std::string::npos);
  WriteText((dir / "_db.ctrl_c").string(), "");
  EXPECT_EQ(-1, Quiet(+check, "", &said));
  // _db.load.7 is still there, yet the second marker's message must appear.
  EXPECT_NE(said.find("terminated abnormally"), std::string::npos);
}

}  // namespace

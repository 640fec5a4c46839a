/*
 * Builds small directory trees and checks the list and return code of ExpandPathFile: 1 when files
 * match, -1 when there are files but none fits, and 0 when the directory has no files or does not
 * exist. The list is replaced by each call, not added to.
 */
#include "import/ImportFileList.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& path) {
  // An ofstream does not create directories and would fail silently without them.
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

TEST(ImportFileListTest, MatchesBelowTheDirectorySortedAndTellsNoMatchApart) {
  TempDir tmp;
  const std::string data = (tmp / "data").string();
  Touch(tmp / "data" / "b.xml");
  Touch(tmp / "data" / "a.xml");
  Touch(tmp / "data" / "old" / "c.xml");
  Touch(tmp / "data" / "notes.txt");
  Touch(tmp / "text" / "a.txt");
  fs::create_directories(tmp / "empty" / "sub");

  std::vector<std::string> list{"stale"};
  EXPECT_EQ(ExpandPathFile(data + "/*.xml", list), 1);
  EXPECT_EQ(list, (std::vector<std::string>{data + "/a.xml", data + "/b.xml",
                                            data + "/old/c.xml"}));

  const struct {
    std::string pattern;
    int result;
  } cases[] = {
      {(tmp / "text").string() + "/*.xml", -1},  // files, none matching
      {(tmp / "empty").string() + "/*.xml", 0},  // only a directory in it
      {(tmp / "missing").string() + "/*.xml", 0},
  };
  for (const auto& c : cases) {
    // On the first case the list still holds three paths from the call above, so it must be
    // cleared even when nothing matches.
    EXPECT_EQ(ExpandPathFile(c.pattern, list), c.result) << c.pattern;
    EXPECT_TRUE(list.empty()) << c.pattern;
  }
}

TEST(ImportFileListTest, PatternWithoutDirectoryLooksInTheCurrentOne) {
  TempDir tmp;
  Touch(tmp / "one.xml");
  const fs::path before = fs::current_path();
  // The current directory belongs to the whole process, so it is put back before the checks.
  fs::current_path(tmp.path());
  std::vector<std::string> list;
  const int result = ExpandPathFile("*.xml", list);
  fs::current_path(before);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(list, std::vector<std::string>{"./one.xml"});
}

}  // namespace

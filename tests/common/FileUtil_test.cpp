/*
 * Exercises file listing, path patterns, whole-file reading and writing, and gzip reading against
 * real files in a temporary directory. Tests build a small tree through the fixture and then
 * compare status codes together with the output, which often starts out holding "stale" to show
 * that it is replaced. The last test pins down which kinds of file the readers accept.
 */
#include "common/FileUtil.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

class FileUtilTest : public testing::Test {
 protected:
  std::string Path(const std::string& rel) const { return dir_ + "/" + rel; }
  void Touch(const std::string& rel) {
    fs::create_directories(fs::path(Path(rel)).parent_path());
    // A failed ASSERT leaves only this helper, not the calling test. The single "x" is also the
    // content that the regular-file test expects to read back.
    ASSERT_EQ(util_.WriteFile(Path(rel), "x"), 0);
  }

  TempDir tmp_;
  // Initialised from tmp_, so it must stay declared after it.
  std::string dir_ = tmp_.str();
  FileUtil util_;
};

TEST_F(FileUtilTest, FileAndDirListsWalkEveryLevel) {
  Touch("docs/b.txt");
  Touch("docs/sub/c.txt");
  fs::create_directories(Path("docs/empty"));
  std::vector<std::string> list = {"stale"};
  EXPECT_EQ(util_.GetFileList(Path("docs"), list), 0);
  // The walk promises no order, so the test sorts before comparing.
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, (std::vector<std::string>{Path("docs/b.txt"), Path("docs/sub/c.txt")}));

  // The list still holds the file names from above; the directory listing must replace them. It
  // includes the starting directory itself.
  EXPECT_EQ(util_.GetDirList(Path("docs"), list), 0);
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, (std::vector<std::string>{Path("docs"), Path("docs/empty"),
                                            Path("docs/sub")}));

  EXPECT_EQ(util_.GetFileList(Path("missing"), list), 0);
  EXPECT_TRUE(list.empty());
}

TEST(FileUtilSplit, SplitPathAndPattern) {
  struct Case {
    std::string full, dir, pattern;
  };
  // The split is at the last slash. Without a slash the directory is ".", while "/x" gives an
  // empty directory because nothing stands before the slash.
  const std::vector<Case> cases = {
      {"docs/*.txt", "docs", "*.txt"},
      {"a/b/c*", "a/b", "c*"},
      {"*.xml", ".", "*.xml"},
      {"/x", "", "x"},
      {"dir/", "dir", ""},
  };
  FileUtil util;
  for (const auto& c : cases) {
    std::string dir, pattern;
    EXPECT_EQ(util.SplitPathAndPattern(c.full, dir, pattern), 0);
    EXPECT_EQ(dir, c.dir) << c.full;
    EXPECT_EQ(pattern, c.pattern) << c.full;
  }
}

TEST_F(FileUtilTest, ExpandPathFileSortsAndCrossesSubdirectories) {
  Touch("docs/b.txt");
  Touch("docs/a.txt");
  Touch("docs/sub/c.txt");
  Touch("docs/d.xml");
  std::vector<std::string> list = {"stale"};
  EXPECT_EQ(util_.ExpandPathFile(Path("docs/*.txt"), list), 1);
  // Compared without sorting, because the sorted order is part of what is checked.
  EXPECT_EQ(list, (std::vector<std::string>{Path("docs/a.txt"), Path("docs/b.txt"),
                                            Path("docs/sub/c.txt")}));

  // The status tells whether the tree holds files at all, not whether one matched: 1 with an empty
  // list here, 0 below where there are only directories or nothing.
  EXPECT_EQ(util_.ExpandPathFile(Path("docs/*.none"), list), 1);
  EXPECT_TRUE(list.empty());

  fs::create_directories(Path("nofiles/sub"));
  EXPECT_EQ(util_.ExpandPathFile(Path("nofiles/*"), list), 0);
  EXPECT_EQ(util_.ExpandPathFile(Path("missing/*"), list), 0);
  EXPECT_TRUE(list.empty());
}

TEST_F(FileUtilTest, ExpandPathFileWithoutSlashSearchesTheCurrentDirectory) {
  Touch("here/one.dat");
  Touch("here/.hidden.dat");
  std::string old = fs::current_path();
  fs::current_path(Path("here"));
  std::vector<std::string> list;
  int rc = util_.ExpandPathFile("*.dat", list);
  // The current directory belongs to the whole process, so it is restored before any check, with
  // the status held in rc.
  fs::current_path(old);
  EXPECT_EQ(rc, 1);
  // The star also matches a leading dot, unlike in a shell.
  EXPECT_EQ(list, (std::vector<std::string>{"./.hidden.dat", "./one.dat"}));
}

TEST_F(FileUtilTest, WholeFileWritesAndReads) {
  // The explicit count of 4 keeps the zero byte, which would otherwise end the string after "a".
  std::string bytes("a\0\xFF\n", 4), text = "stale";
  EXPECT_EQ(util_.WriteFile(Path("f"), bytes), 0);
  EXPECT_EQ(util_.AppendFile(Path("f"), "tail"), 0);
  EXPECT_EQ(util_.ReadFile2(Path("f"), text), 0);
  EXPECT_EQ(text, bytes + "tail");
  EXPECT_EQ(util_.WriteFile(Path("f"), "new"), 0);  // truncates
  EXPECT_EQ(util_.ReadFile(Path("f"), text), 0);    // plain files read unchanged
  EXPECT_EQ(text, "new");

  EXPECT_EQ(util_.AppendFile(Path("g"), "made"), 0);
  EXPECT_EQ(util_.ReadFile2(Path("g"), text), 0);
  EXPECT_EQ(text, "made");

  EXPECT_EQ(util_.ReadFile2(Path("missing"), text), -1);
  EXPECT_EQ(util_.ReadFile(Path("missing"), text), -1);
  // The text held "made" before, so a failed read empties it.
  EXPECT_EQ(text, "");
  EXPECT_EQ(util_.WriteFile(Path("missing/f"), "x"), -1);
  EXPECT_EQ(util_.AppendFile(Path("missing/f"), "x"), -1);
  EXPECT_EQ(util_.ReadFile2(dir_, text), -1);  // a directory cannot be read
}

TEST_F(FileUtilTest, CreatedFilesAreNeverWorldWritable) {
  // With no mask, the permissions on disk are exactly those the code asks for. The mask is
  // process-wide and is put back before the checks.
  mode_t old = umask(0);
  util_.WriteFile(Path("w"), "x");
  util_.AppendFile(Path("a"), "x");
  EXPECT_EQ(util_.CreateFile(Path("c")), 0);
  umask(old);
  for (const char* name : {"w", "a", "c"})
    EXPECT_EQ(fs::status(Path(name)).permissions(), fs::perms(0644)) << name;

  EXPECT_EQ(util_.CreateFile(Path("c")), 0);  // existing: left as it is
  EXPECT_TRUE(util_.IsExist(Path("c")));
  EXPECT_FALSE(util_.IsExist(Path("nothing")));
  EXPECT_EQ(util_.CreateFile(Path("missing/c")), -1);
}

TEST_F(FileUtilTest, ReadFileDecompressesGzip) {
  std::string high;
  for (int i = 0x80; i <= 0xFF; ++i) high += static_cast<char>(i);
  // 128 + 100000 + 128 = 100256 bytes, with values above 0x7F at both ends to catch sign mistakes
  // and lost edges.
  std::string content = high + std::string(100000, 'z') + high;
  gzFile out = gzopen(Path("f.gz").c_str(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(gzwrite(out, content.data(), static_cast<unsigned>(content.size())),
            static_cast<int>(content.size()));
  // Closing writes the remaining data and the gzip trailer, so it has to come before the read.
  ASSERT_EQ(gzclose(out), Z_OK);

  std::string text;
  EXPECT_EQ(util_.ReadFile(Path("f.gz"), text), 0);
  // A plain comparison, so that a failure prints the size and not the whole content.
  EXPECT_TRUE(text == content) << text.size();

  // A cut-off archive is an error, not a shorter file.
  std::string packed;
  // ReadFile2 does not decompress, which gives the packed bytes to cut in half.
  ASSERT_EQ(util_.ReadFile2(Path("f.gz"), packed), 0);
  ASSERT_EQ(util_.WriteFile(Path("cut.gz"), packed.substr(0, packed.size() / 2)), 0);
  EXPECT_EQ(util_.ReadFile(Path("cut.gz"), text), -1);
  EXPECT_TRUE(text.empty()) << text.size();
}

}  // namespace

// Every reader by name refuses what is not a regular file, at once: a named
// pipe nobody writes into, a device that never ends, a directory.
TEST_F(FileUtilTest, OnlyRegularFilesAreRead) {
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
  // The link is followed, so its target, a device, decides the outcome.
  fs::create_symlink("/dev/zero", Path("zero"));
  fs::create_directories(Path("dir"));
  Touch("plain");
  const struct {
    std::string name;
    int status;
    // Whether a message on standard error is expected; a missing file fails silently.
    bool said;
  } rows[] = {
      {"pipe", -2, true}, {"zero", -2, true}, {"dir", -2, true},
      {"missing", -1, false}, {"plain", 0, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = "stale";
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadRegularFile(Path(row.name), text), row.status);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(text, row.status == 0 ? "x" : "");
    EXPECT_EQ(err, row.said ? Path(row.name) + " is not a regular file; it was not read\n"
                            : "");
    // Captured again only to keep the output quiet. These two readers report -1 for both kinds of
    // failure, where ReadRegularFile tells -2 from -1.
    testing::internal::CaptureStderr();
    EXPECT_EQ(util_.ReadFile2(Path(row.name), text), row.status == 0 ? 0 : -1);
    EXPECT_EQ(util_.ReadFile(Path(row.name), text), row.status == 0 ? 0 : -1);
    testing::internal::GetCapturedStderr();
  }
}

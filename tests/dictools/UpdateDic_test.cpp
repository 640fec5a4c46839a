// The segment rewriters, run in a child process over segments that
// tarvino_check_dict made; each case in its own IPC namespace.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "dictools/DictoolsFixture.h"
#include "dictools/UpdateDic.h"

namespace {

// The child's exit status is fn's result.
int InChild(const std::function<int()>& fn) {
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int rc = fn();
    std::fflush(nullptr);
    ::_exit(rc);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_F(DictoolsTest, RewritersBringSegmentsInLineWithChangedFiles) {
  ASSERT_EQ(CheckDict({root_.str()}).exit_status, 0);
  const std::string agree = DicDirLine() + LoadedLines() + kAgreeLines;
  struct Case {
    const char* file;
    bool in_node;  // the first node of the first bucket, else the file's start
    std::size_t offset;
    int (*rewrite)(const char*);
  };
  const Case cases[] = {
      {"DICMAIN.DIC", true, 3, UpdateMAINDic},
      {"DICBTAIL.DIC", true, 10, UpdateBTailDic},
      {"DICNTAIL.CON", false, 0, UpdateNTailConDic},
      {"DICCN.CON", false, 1, UpdateCNDicCON},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::size_t at = c.offset;
    if (c.in_node) at += Header(c.file, FirstBucket(c.file)).start;
    PatchByte(c.file, at, ReadBytes(file(c.file))[at] ^ 0x10);
    ASSERT_NE(CheckDict({root_.str()}).out, agree);
    EXPECT_EQ(InChild([&] { return c.rewrite(dir().c_str()); }), 1);
    EXPECT_EQ(CheckDict({root_.str()}).out, agree);
  }
}

TEST_F(DictoolsTest, RewriterRefusesASegmentSmallerThanItsFile) {
  ASSERT_GE(::shmget(0x90, 4, IPC_CREAT | 0644), 0);
  EXPECT_EQ(InChild([&] { return UpdatePTailConDic(dir().c_str()); }), 0);
  EXPECT_EQ(SegmentStat(0x90).shm_segsz, 4u);
  // No segment at all: the attach fails and ends the process.
  unsigned char* seg = nullptr;
  EXPECT_EQ(InChild([&] { return GetShMemPtr(0x60, &seg) + 10; }), 1);
}

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/FileUtil.h"
#include "support/TempDir.h"
#include "common/tarvino_lock.h"

namespace fs = std::filesystem;

namespace {

// A child process that holds a lock until told to let go, over two pipes.
class LockHolder {
 public:
  // `take` runs in the child and returns the descriptor it locked, or -1.
  template <typename Take>
  explicit LockHolder(Take take) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(up[0]);
      close(down[1]);
      char verdict = take() >= 0 ? 'L' : 'F';
      if (write(up[1], &verdict, 1) != 1) _exit(3);
      char go;
      if (read(down[0], &go, 1) != 1) _exit(4);
      if (go == 'S') {  // interrupt the parent's wait before letting go
        for (int i = 0; i < 3; ++i) {
          usleep(50000);
          // A real-time signal is queued, not merged with one still
          // pending, so a slow parent still counts all three.
          kill(getppid(), SIGRTMIN);
        }
        usleep(50000);
      }
      _exit(0);  // the exit releases every lock the child holds
    }
    close(up[1]);
    close(down[0]);
    from_child_ = up[0];
    to_child_ = down[1];
    char verdict = 0;
    if (read(from_child_, &verdict, 1) != 1) verdict = 0;
    locked_ = verdict == 'L';
  }
  ~LockHolder() { Release('R'); }

  bool locked() const { return locked_; }
  // 'R': let go now; 'S': signal the parent three times, then let go.
  void Release(char how) {
    if (pid_ <= 0) return;
    if (!told_) ReleaseSoon(how);
    int status;
    waitpid(pid_, &status, 0);
    close(from_child_);
    close(to_child_);
    pid_ = -1;
  }
  // Lets go from the child's side while the parent is blocked in a wait.
  void ReleaseSoon(char how) {
    told_ = true;
    if (write(to_child_, &how, 1) != 1) kill(pid_, SIGKILL);
  }
  void Reap() { Release('R'); }

 private:
  pid_t pid_ = -1;
  int from_child_ = -1, to_child_ = -1;
  bool locked_ = false;
  bool told_ = false;
};

std::atomic<int> g_interruptions{0};
void CountInterruption(int) { ++g_interruptions; }

class FileLockTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(util_.CreateFile(path_), 0); }

  TempDir tmp_;
  std::string dir_ = tmp_.str();
  std::string path_ = dir_ + "/lockfile";
  FileUtil util_;
};

TEST_F(FileLockTest, ReadLockWaitsForAForkedWriterThroughSignals) {
  std::string path = path_;
  LockHolder writer([path] { return FileUtil().GetWriteLockUntilSuccess(path); });
  ASSERT_TRUE(writer.locked());

  // Held elsewhere: a lock that does not wait is refused.
  int probe = open(path_.c_str(), O_RDONLY);
  ASSERT_GE(probe, 0);
  EXPECT_EQ(tarvino_read_lock(probe, 0, SEEK_SET, 0), -1);
  EXPECT_TRUE(errno == EACCES || errno == EAGAIN);
  close(probe);

  // Signals caught while waiting (no automatic restart, as the server
  // installs its handlers) must not end the wait.
  struct sigaction sa {}, old {};
  sa.sa_handler = CountInterruption;
  sigemptyset(&sa.sa_mask);
  ASSERT_EQ(sigaction(SIGRTMIN, &sa, &old), 0);
  g_interruptions = 0;
  writer.ReleaseSoon('S');
  int fd = util_.GetReadLockUntilSuccess(path_);
  writer.Reap();  // every signal sent before the handler goes
  sigaction(SIGRTMIN, &old, nullptr);

  EXPECT_GE(fd, 0);
  EXPECT_EQ(g_interruptions.load(), 3);
  // Readers share: another process takes a read lock beside ours...
  LockHolder reader([path] { return FileUtil().GetReadLockUntilSuccess(path); });
  EXPECT_TRUE(reader.locked());
  reader.Reap();
  // ...but no writer gets in while it is held.
  LockHolder blocked([path] {
    int f = open(path.c_str(), O_RDWR);
    return tarvino_write_lock(f, 0, SEEK_SET, 0);
  });
  EXPECT_FALSE(blocked.locked());
  blocked.Reap();
  EXPECT_EQ(util_.UnLock(fd), 0);
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);  // closed
  LockHolder after([path] { return FileUtil().GetWriteLockUntilSuccess(path); });
  EXPECT_TRUE(after.locked());
}

TEST_F(FileLockTest, LockfLockFileExcludesOtherProcesses) {
  std::string path = path_;
  {
    LockHolder holder([path] { return FileUtil().GetLockFile(path); });
    ASSERT_TRUE(holder.locked());
    EXPECT_EQ(util_.GetLockFile(path_), -1);
    holder.ReleaseSoon('R');
    int fd = util_.GetLockFileUntilSuccess(path_);  // polls until the exit
    EXPECT_GE(fd, 0);
    holder.Reap();
    LockHolder other([path] { return FileUtil().GetLockFile(path); });
    EXPECT_FALSE(other.locked());
    other.Reap();
    EXPECT_EQ(util_.ReleaseLockFile(fd), 0);
  }
  int fd = util_.GetLockFile(path_);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(util_.ReleaseLockFile(fd), 0);
  EXPECT_EQ(util_.ReleaseLockFile(fd), -1);  // already closed
}

TEST_F(FileLockTest, MissingFileFailsAtOnce) {
  std::string missing = dir_ + "/missing";
  EXPECT_EQ(util_.GetReadLockUntilSuccess(missing), -1);
  EXPECT_EQ(util_.GetWriteLockUntilSuccess(missing), -1);
  EXPECT_EQ(util_.GetLockFile(missing), -1);
  EXPECT_EQ(util_.GetLockFileUntilSuccess(missing), -1);
  EXPECT_FALSE(util_.IsExist(missing));  // never created by a lock call
  EXPECT_EQ(util_.UnLock(-1), -1);
}

TEST_F(FileLockTest, LockPathsAreRefusedBeyondTheLimit) {
  // A real file at exactly the longest accepted path, and one a byte longer.
  std::string dir = dir_;
  while (dir.size() + 200 < FileUtil::kMaxLockPath) {
    dir += "/" + std::string(150, 'd');
    fs::create_directory(dir);
  }
  std::string longest = dir + "/" + std::string(FileUtil::kMaxLockPath - dir.size() - 1, 'f');
  std::string too_long = longest + "g";
  ASSERT_EQ(longest.size(), FileUtil::kMaxLockPath);
  ASSERT_EQ(util_.CreateFile(longest), 0);
  ASSERT_EQ(util_.CreateFile(too_long), 0);

  int fd = util_.GetReadLockUntilSuccess(longest);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(util_.UnLock(fd), 0);
  fd = util_.GetLockFile(longest);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(util_.ReleaseLockFile(fd), 0);

  EXPECT_EQ(util_.GetReadLockUntilSuccess(too_long), -1);
  EXPECT_EQ(util_.GetWriteLockUntilSuccess(too_long), -1);
  EXPECT_EQ(util_.GetLockFile(too_long), -1);
  EXPECT_EQ(util_.GetLockFileUntilSuccess(too_long), -1);
}

TEST_F(FileLockTest, RecordLocksCoverTheRangeAsked) {
  std::string path = path_;
  // The child write-locks bytes 10..19 only.
  LockHolder part([path] {
    int f = open(path.c_str(), O_RDWR);
    return tarvino_writew_lock(f, 10, SEEK_SET, 10);
  });
  ASSERT_TRUE(part.locked());
  int fd = open(path_.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(tarvino_write_lock(fd, 0, SEEK_SET, 10), 0);
  EXPECT_EQ(tarvino_read_lock(fd, 20, SEEK_SET, 0), 0);  // 0: to any end
  EXPECT_EQ(tarvino_read_lock(fd, 15, SEEK_SET, 1), -1);
  EXPECT_EQ(tarvino_lock_reg(fd, F_SETLK, F_WRLCK, 19, SEEK_SET, 2), -1);
  EXPECT_EQ(tarvino_un_lock(fd, 0, SEEK_SET, 0), 0);
  part.Reap();
  EXPECT_EQ(tarvino_writew_lock(fd, 0, SEEK_SET, 0), 0);
  close(fd);
}

}  // namespace

#include "IDX/MorpAnal/dict/src/DicShmLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace {

DicLockMode held_mode = DicLockMode::kNone;
DicShmLock* holder = nullptr;
std::string busy_path;

}  // namespace

DicShmLock::DicShmLock(const std::string& dir)
    : path_(dir + "/" + kDicShmLockName) {
  fd_.reset(::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (!fd_) fd_.reset(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd_) {
    fd_.reset(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd_) path_ = dir;
  }
}

DicShmLock::~DicShmLock() { Take(DicLockMode::kNone); }

bool DicShmLock::Take(DicLockMode mode) {
  if (!fd_ || mode == mode_) return true;
  // What was seen of the segments under the lock held so far holds no more.
  ForgetNoted();
  if (mode_ != DicLockMode::kNone) {
    ::flock(fd_.get(), LOCK_UN);
    mode_ = held_mode = DicLockMode::kNone;
    holder = nullptr;
  }
  if (mode == DicLockMode::kNone) return true;
  const int op = (mode == DicLockMode::kShared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  // flock cannot wait with a deadline: ask without waiting, with pauses
  // that grow to a bound, so a freed lock is seen within that bound.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + kDicShmLockWait;
  constexpr std::chrono::milliseconds kLongestPause{20};
  std::chrono::microseconds pause{500};
  for (;;) {
    if (::flock(fd_.get(), op) == 0) {
      mode_ = held_mode = mode;
      holder = this;
      return true;
    }
    // A file system without flock: go on unlocked, as without a lock file.
    if (errno != EWOULDBLOCK && errno != EINTR) return true;
    const Clock::time_point now = Clock::now();
    if (now >= end) {
      busy_ = true;
      busy_path = path_;
      return false;
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, end - now));
    pause = std::min<std::chrono::microseconds>(pause * 2, kLongestPause);
  }
}

void DicShmLock::Note(const Seen& seen) {
  if (Noted(seen.key) == nullptr && seen_count_ < seen_.size())
    seen_[seen_count_++] = seen;
}

const DicShmLock::Seen* DicShmLock::Noted(int key) const {
  for (std::size_t i = 0; i < seen_count_; ++i)
    if (seen_[i].key == key) return &seen_[i];
  return nullptr;
}

DicLockMode DicShmLockHeld() { return held_mode; }

DicShmLock* DicShmLockHolder() { return holder; }

std::string DicShmLockBusyText(const std::string& path) {
  return "Another process holds the dictionaries' lock " + path +
         " (waited " + std::to_string(kDicShmLockWait.count()) + " s)";
}

const std::string& DicShmLockBusyPath() { return busy_path; }

void ForgetDicShmLockBusy() { busy_path.clear(); }

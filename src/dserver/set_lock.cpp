#include "dserver/set_lock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

bool StoreLockFile::Open() {
  // Read-write when allowed, so the one descriptor serves the writer's
  // exclusive lock too; a lock file the process may only read still serves
  // readers, and the writer's lock then fails as its own open would.
  UniqueFd fd(::open(path_.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd) fd.reset(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (!fd || ::fstat(fd.get(), &st) != 0) return false;
  fd_ = std::move(fd);
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  return true;
}

bool StoreLockFile::Lock(bool exclusive) {
  // A file replaced between the open and the lock is opened once more; a
  // path that keeps changing under us fails rather than spins.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!fd_ && !Open()) return false;
    const int rc = exclusive ? set_writew_lock(fd_.get(), 0, SEEK_SET, 0)
                             : set_readw_lock(fd_.get(), 0, SEEK_SET, 0);
    if (rc != 0) return false;
    // Checked under the lock: once the path is seen to name the locked file,
    // everyone who opens the path from now on locks the same file.
    struct stat st;
    const bool gone = ::stat(path_.c_str(), &st) != 0;
    if (!gone && st.st_dev == dev_ && st.st_ino == ino_) return true;
    set_un_lock(fd_.get(), 0, SEEK_SET, 0);
    fd_.reset();
    if (gone) return false;
  }
  return false;
}

int StoreLockFile::Unlock() {
  return set_un_lock(fd_.get(), 0, SEEK_SET, 0) == 0 ? 0 : -1;
}

bool StoreLockHold::Acquire(StoreLockFile& file, bool exclusive) {
  Release();
  if (!file.Lock(exclusive)) return false;
  held_ = &file;
  return true;
}

int StoreLockHold::Release() {
  StoreLockFile* file = std::exchange(held_, nullptr);
  return file == nullptr ? 0 : file->Unlock();
}

#include "set_lock.h"

#include <utility>

#include "FileUtil.h"

bool SetFileLock::Acquire(const std::string& path, bool exclusive) {
  Release();
  FileUtil files;
  fd_ = exclusive ? files.GetWriteLockUntilSuccess(path)
                  : files.GetReadLockUntilSuccess(path);
  return fd_ >= 0;
}

int SetFileLock::Release() {
  const int fd = std::exchange(fd_, -1);
  if (fd < 0) return 0;
  return FileUtil().UnLock(fd);
}

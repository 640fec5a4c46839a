#include "set_lock.h"

#include <fcntl.h>
#include <unistd.h>

int set_lock_reg(int fd, int cmd, int type, off_t offset, int whence,
                 off_t len) {
  struct flock lock {};
  lock.l_type = static_cast<short>(type);
  lock.l_whence = static_cast<short>(whence);
  lock.l_start = offset;
  lock.l_len = len;
  return fcntl(fd, cmd, &lock);
}

int set_read_lock(int fd, off_t offset, int whence, off_t len) {
  return set_lock_reg(fd, F_SETLK, F_RDLCK, offset, whence, len);
}
int set_readw_lock(int fd, off_t offset, int whence, off_t len) {
  return set_lock_reg(fd, F_SETLKW, F_RDLCK, offset, whence, len);
}
int set_write_lock(int fd, off_t offset, int whence, off_t len) {
  return set_lock_reg(fd, F_SETLK, F_WRLCK, offset, whence, len);
}
int set_writew_lock(int fd, off_t offset, int whence, off_t len) {
  return set_lock_reg(fd, F_SETLKW, F_WRLCK, offset, whence, len);
}
int set_un_lock(int fd, off_t offset, int whence, off_t len) {
  return set_lock_reg(fd, F_SETLK, F_UNLCK, offset, whence, len);
}

bool SetFileLock::Acquire(const std::string& path, bool exclusive) {
  Release();
  UniqueFd fd(::open(path.c_str(), (exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC));
  if (!fd) return false;
  const int rc = exclusive ? set_writew_lock(fd.get(), 0, SEEK_SET, 0)
                           : set_readw_lock(fd.get(), 0, SEEK_SET, 0);
  if (rc != 0) return false;
  fd_ = std::move(fd);
  return true;
}

int SetFileLock::Release() {
  if (!fd_) return 0;
  const int rc = set_un_lock(fd_.get(), 0, SEEK_SET, 0);
  fd_.reset();
  return rc == 0 ? 0 : -1;
}

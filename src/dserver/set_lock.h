// The result-set store's fcntl record locks on its lock file: its own names
// for the shared lock wrappers (same arguments, same results: 0, or -1 with
// errno). Locks belong to the process, so a forked request process takes its
// own; a lock ends when the process closes any descriptor of the file.
#ifndef TARVINO_DSERVER_SET_LOCK_H_
#define TARVINO_DSERVER_SET_LOCK_H_

#include <sys/types.h>

#include <string>

#include "tarvino_lock.h"

inline int set_lock_reg(int fd, int cmd, short type, off_t offset,
                        short whence, off_t len) {
  return tarvino_lock_reg(fd, cmd, type, offset, whence, len);
}
inline int set_read_lock(int fd, off_t offset, short whence, off_t len) {
  return tarvino_read_lock(fd, offset, whence, len);
}
inline int set_readw_lock(int fd, off_t offset, short whence, off_t len) {
  return tarvino_readw_lock(fd, offset, whence, len);
}
inline int set_write_lock(int fd, off_t offset, short whence, off_t len) {
  return tarvino_write_lock(fd, offset, whence, len);
}
inline int set_writew_lock(int fd, off_t offset, short whence, off_t len) {
  return tarvino_writew_lock(fd, offset, whence, len);
}
inline int set_un_lock(int fd, off_t offset, short whence, off_t len) {
  return tarvino_un_lock(fd, offset, whence, len);
}

// A waiting whole-file lock held for one store operation: shared for readers,
// exclusive (and a read-write open) for the writer. Release() reports whether
// the unlock succeeded; the destructor releases silently.
class SetFileLock {
 public:
  SetFileLock() = default;
  SetFileLock(const SetFileLock&) = delete;
  SetFileLock& operator=(const SetFileLock&) = delete;
  ~SetFileLock() { Release(); }

  // False when the file cannot be opened or the lock cannot be taken.
  bool Acquire(const std::string& path, bool exclusive);
  // 0 when the lock was released (or none was held), -1 when the unlock failed;
  // the file is closed in every case.
  int Release();

 private:
  int fd_ = -1;  // owned; closed by Release
};

#endif  // TARVINO_DSERVER_SET_LOCK_H_

// The result-set store's fcntl record locks on its lock file: its own names
// for the shared lock wrappers (same arguments, same results: 0, or -1 with
// errno). Locks belong to the process, so a forked request process takes its
// own; a lock ends when the process closes any descriptor of the file.
#ifndef TARVINO_DSERVER_SET_LOCK_H_
#define TARVINO_DSERVER_SET_LOCK_H_

#include <sys/types.h>

#include <string>
#include <utility>

#include "common/UniqueFd.h"
#include "common/tarvino_lock.h"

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

// The store's lock file, opened on first use and kept open by the process, so
// an operation pays for its lock and release and one stat of the path, not
// for an open and a close. The stat, taken under the lock, keeps the rules of
// a fresh open: a removed lock file fails the lock, a replaced one is opened
// anew. A forked child may keep using the inherited descriptor: fcntl locks
// belong to the process that asks, whoever opened the descriptor.
class StoreLockFile {
 public:
  explicit StoreLockFile(std::string path) : path_(std::move(path)) {}
  StoreLockFile(const StoreLockFile&) = delete;
  StoreLockFile& operator=(const StoreLockFile&) = delete;

  // Waits for the whole-file lock, shared or exclusive. False when the file is
  // gone or cannot be opened or locked; nothing is held then.
  bool Lock(bool exclusive);
  // 0 when the lock was released, -1 when the unlock failed.
  int Unlock();
  // Closes the descriptor (ending any lock it holds); the next Lock reopens.
  void Close() { fd_.reset(); }

 private:
  bool Open();

  std::string path_;
  UniqueFd fd_;
  dev_t dev_ = 0;  // identity of the open file, to recognise the path's file
  ino_t ino_ = 0;
};

// One operation's hold on the lock file: released by Release() (which reports
// whether the unlock succeeded) or silently by the destructor.
class StoreLockHold {
 public:
  StoreLockHold() = default;
  StoreLockHold(const StoreLockHold&) = delete;
  StoreLockHold& operator=(const StoreLockHold&) = delete;
  ~StoreLockHold() { Release(); }

  bool Acquire(StoreLockFile& file, bool exclusive);
  // 0 when the lock was released (or none was held), -1 when the unlock failed.
  int Release();

 private:
  StoreLockFile* held_ = nullptr;
};

#endif  // TARVINO_DSERVER_SET_LOCK_H_

// The result-set store's fcntl record locks on its lock file. The wrappers
// return what fcntl returns (0 or -1 with errno); the `w` forms wait without a
// time limit and an interrupted wait is a failure. Locks belong to the
// process, so a forked request process takes its own.
#ifndef TARVINO_DSERVER_SET_LOCK_H_
#define TARVINO_DSERVER_SET_LOCK_H_

#include <sys/types.h>

#include <string>

#include "UniqueFd.h"

int set_lock_reg(int fd, int cmd, int type, off_t offset, int whence,
                 off_t len);
int set_read_lock(int fd, off_t offset, int whence, off_t len);
int set_readw_lock(int fd, off_t offset, int whence, off_t len);
int set_write_lock(int fd, off_t offset, int whence, off_t len);
int set_writew_lock(int fd, off_t offset, int whence, off_t len);
int set_un_lock(int fd, off_t offset, int whence, off_t len);

// A waiting whole-file lock held for one store operation: shared for readers,
// exclusive (and a read-write open) for the writer. Release() reports whether
// the unlock succeeded; the destructor releases silently.
class SetFileLock {
 public:
  SetFileLock() = default;
  SetFileLock(SetFileLock&&) = default;
  SetFileLock& operator=(SetFileLock&&) = default;
  ~SetFileLock() { Release(); }

  // False when the file cannot be opened or the lock cannot be taken.
  bool Acquire(const std::string& path, bool exclusive);
  // 0 when the lock was released (or none was held), -1 when the unlock failed;
  // the file is closed in every case.
  int Release();

 private:
  UniqueFd fd_;
};

#endif  // TARVINO_DSERVER_SET_LOCK_H_

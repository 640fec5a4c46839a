/*
 * Every wrapper goes through tarvino_lock_reg, which describes the byte range in a struct flock
 * and passes it to fcntl; the wrappers differ only in command and lock type.
 */
#include "common/tarvino_lock.h"

#include <fcntl.h>

#include <cerrno>

int tarvino_lock_reg(int fd, int cmd, short type, off_t offset, short whence, off_t len) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = whence;
  lock.l_start = offset;
  lock.l_len = len;
  int rc;
  // Under F_SETLK an error goes straight back to the caller, including EACCES or EAGAIN when
  // another process holds a conflicting lock.
  do {
    rc = fcntl(fd, cmd, &lock);
  } while (rc == -1 && errno == EINTR && cmd == F_SETLKW);
  return rc;
}

int tarvino_read_lock(int fd, off_t offset, short whence, off_t len) {
  return tarvino_lock_reg(fd, F_SETLK, F_RDLCK, offset, whence, len);
}

int tarvino_readw_lock(int fd, off_t offset, short whence, off_t len) {
  return tarvino_lock_reg(fd, F_SETLKW, F_RDLCK, offset, whence, len);
}

int tarvino_write_lock(int fd, off_t offset, short whence, off_t len) {
  return tarvino_lock_reg(fd, F_SETLK, F_WRLCK, offset, whence, len);
}

int tarvino_writew_lock(int fd, off_t offset, short whence, off_t len) {
  return tarvino_lock_reg(fd, F_SETLKW, F_WRLCK, offset, whence, len);
}

// Releasing a range never waits for another process, so the non-waiting command is enough.
int tarvino_un_lock(int fd, off_t offset, short whence, off_t len) {
  return tarvino_lock_reg(fd, F_SETLK, F_UNLCK, offset, whence, len);
}

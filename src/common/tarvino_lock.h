// fcntl record-lock wrappers. Each returns what fcntl returns: 0, or -1 with
// errno set. The waiting forms (F_SETLKW) retry a wait that a signal
// interrupts, so a caught signal never passes for a lock failure.
// Locks belong to the process: they exclude other processes, not other
// descriptors of this one, and end when any descriptor of the file closes.
#ifndef TARVINO_COMMON_TARVINO_LOCK_H_
#define TARVINO_COMMON_TARVINO_LOCK_H_

#include <sys/types.h>

// A length of 0 covers to the end of the file, whatever its size.
int tarvino_lock_reg(int fd, int cmd, short type, off_t offset, short whence, off_t len);

int tarvino_read_lock(int fd, off_t offset, short whence, off_t len);    // no wait
int tarvino_readw_lock(int fd, off_t offset, short whence, off_t len);   // waits
int tarvino_write_lock(int fd, off_t offset, short whence, off_t len);   // no wait
int tarvino_writew_lock(int fd, off_t offset, short whence, off_t len);  // waits
int tarvino_un_lock(int fd, off_t offset, short whence, off_t len);

#endif  // TARVINO_COMMON_TARVINO_LOCK_H_

/*
 * Forks a child that tries for the lock without waiting and answers "y" or "n" over one pipe. It
 * then blocks on a second pipe until Release writes a byte, and its exit drops the lock.
 */
#include "support/FlockHolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

FlockHolder::FlockHolder(const std::string& path, bool exclusive) {
  int ready[2], release[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return;
  if (::pipe2(release, O_CLOEXEC) != 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    return;
  }
  std::fflush(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
    bool got = fd >= 0 &&
               ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
    char c = got ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    // A byte, not the end of the pipe: children forked since hold its
    // other end too.
    (void)!::read(release[0], &c, 1);
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  release_ = release[1];
  char c = 'n';
  // A child that ends without answering gives a read of 0, so held_ stays false.
  if (pid_ > 0 && ::read(ready[0], &c, 1) == 1) held_ = c == 'y';
  ::close(ready[0]);
}

FlockHolder::~FlockHolder() { Release(); }

void FlockHolder::Release() {
  if (release_ >= 0) {
    (void)!::write(release_, "x", 1);
    ::close(release_);
  }
  // Resetting the members makes a second call harmless, as when the destructor follows an explicit
  // Release.
  release_ = -1;
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
  held_ = false;
}

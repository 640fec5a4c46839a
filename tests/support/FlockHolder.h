// FlockHolder: another process that holds a flock on a file, shared or
// exclusive, from construction until Release or destruction, as a process
// stopped in the middle of its work would. (A lock taken in the test
// process itself would be shared with every child it forks.) For tests only.
#ifndef TARVINO_TESTS_SUPPORT_FLOCKHOLDER_H_
#define TARVINO_TESTS_SUPPORT_FLOCKHOLDER_H_

#include <sys/types.h>

#include <string>

class FlockHolder {
 public:
  // Returns once the other process holds the lock, or could not get it
  // without waiting (held() is then false).
  FlockHolder(const std::string& path, bool exclusive);
  ~FlockHolder();
  FlockHolder(const FlockHolder&) = delete;
  FlockHolder& operator=(const FlockHolder&) = delete;

  bool held() const { return held_; }
  void Release();

 private:
  pid_t pid_ = -1;
  int release_ = -1;  // a byte written to it lets go
  bool held_ = false;
};

#endif  // TARVINO_TESTS_SUPPORT_FLOCKHOLDER_H_

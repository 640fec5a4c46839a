// ForkWipedMemory: anonymous memory, zero at first, that a forked child gets
// as fresh zero pages instead of sharing it. After a fork every page the parent shares
// with a child costs a copy-on-write fault at its first write; these pages
// are the parent's alone, so the accept loop keeps in them what it writes
// between forks, and no child inherits what they hold. Where the kernel
// cannot wipe (before Linux 4.14) they are shared like any other page: the
// same behaviour, only the cost differs. Throws std::bad_alloc when the
// memory cannot be mapped, as new would. Not copyable.
#ifndef TARVINO_DSERVER_FORKWIPEDMEMORY_H_
#define TARVINO_DSERVER_FORKWIPEDMEMORY_H_

#include <cstddef>

class ForkWipedMemory {
 public:
  explicit ForkWipedMemory(std::size_t bytes);
  ~ForkWipedMemory();
  ForkWipedMemory(const ForkWipedMemory&) = delete;
  ForkWipedMemory& operator=(const ForkWipedMemory&) = delete;

  void* data() const { return data_; }
  std::size_t bytes() const { return bytes_; }
  // Whether a child gets these pages zeroed (else shared).
  bool wiped() const { return wiped_; }

 private:
  void* data_;
  std::size_t bytes_;
  bool wiped_;
};

#endif  // TARVINO_DSERVER_FORKWIPEDMEMORY_H_

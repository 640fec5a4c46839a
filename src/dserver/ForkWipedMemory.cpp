/*
 * Maps private anonymous pages for the object's lifetime; a refused wipe-on-fork request is only
 * recorded, while a failed mapping throws.
 */
#include "dserver/ForkWipedMemory.h"

#include <sys/mman.h>

#include <new>

ForkWipedMemory::ForkWipedMemory(std::size_t bytes) : bytes_(bytes) {
  data_ = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data_ == MAP_FAILED) throw std::bad_alloc();
  wiped_ = ::madvise(data_, bytes_, MADV_WIPEONFORK) == 0;
}

ForkWipedMemory::~ForkWipedMemory() { ::munmap(data_, bytes_); }

// Private memory blocks of the dictionary code: a tMEMORY_HEADER in front of
// a zero-filled payload; callers hold the payload address. An allocation
// that fails returns nullptr after writing the allocation message (none for
// MemoryCreate with UTIL_RETURN_ON_FAIL); the caller decides whether the
// process can go on. Blocks belong to one process; no locking.
#ifndef TARVINO_IDX_MEMORY_H_
#define TARVINO_IDX_MEMORY_H_

#include <cstddef>
#include <cstdint>

struct tMEMORY_HEADER {
  uint32_t size;      // payload bytes
  uint32_t item_num;  // kept for the callers; these operations leave it 0
};

// The header of a block made here.
tMEMORY_HEADER* MemoryHeader(void* block);

// nullptr for a size of 0.
void* MemoryCreate(std::size_t size, int fail_mode);
void MemoryDestroy(void* block);
// memmove: overlapping areas are copied correctly. Returns dest.
void* MemoryMove(void* dest, const void* src, std::size_t count);
// Grows the block by count zeroed bytes (a new block when block is nullptr);
// returns the possibly moved block, or nullptr with block left as it was.
void* MemoryAppend(void* block, std::size_t count);
// Shrinks the block by count bytes (to empty when count reaches its size).
void* MemoryDelete(void* block, std::size_t count);

#endif  // TARVINO_IDX_MEMORY_H_

/*
 * Allocates blocks that remember their own size, so they can grow and shrink at the end without
 * the caller passing the old length. A slot in front of the payload holds the size, and callers
 * see only the payload pointer. Blocks must therefore come from MemoryCreate or MemoryAppend and
 * be released with MemoryDestroy.
 */
#include "IDX/MorpAnal/util-lib/Memory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "IDX/MorpAnal/util-lib/UTIL_File.h"

namespace {

// The header sits right in front of the payload; the slot keeps the payload
// 16-byte aligned as malloc's own blocks are.
constexpr std::size_t kHeaderSlot = 16;
static_assert(sizeof(tMEMORY_HEADER) == 8 && kHeaderSlot >= 8);

// Gives the address the C allocator knows, the only one that realloc and free accept.
unsigned char* Base(void* block) {
  return static_cast<unsigned char*>(block) - kHeaderSlot;
}

// Keeps slot and payload together within 32 bits, so the size also fits its header field.
bool FitsSize(std::size_t size) {
  return size <= UINT32_MAX - kHeaderSlot;
}

constexpr char kCreateFail[] = "In MemoryCreate : allocation failure...\n";
constexpr char kReallocFail[] = "Memory Realloc Fail...\n";

}  // namespace

tMEMORY_HEADER* MemoryHeader(void* block) {
  return reinterpret_cast<tMEMORY_HEADER*>(static_cast<unsigned char*>(block) -
                                           sizeof(tMEMORY_HEADER));
}

void* MemoryCreate(std::size_t size, int fail_mode) {
  if (size == 0) return nullptr;
  void* base = FitsSize(size) ? std::calloc(1, kHeaderSlot + size) : nullptr;
  if (base == nullptr) {
    if (fail_mode != UTIL_RETURN_ON_FAIL) {
      std::fputs(kCreateFail, stderr);
      std::fflush(stderr);
    }
    return nullptr;
  }
  void* block = static_cast<unsigned char*>(base) + kHeaderSlot;
  MemoryHeader(block)->size = static_cast<uint32_t>(size);
  return block;
}

// The pointer must be the latest one returned, since growing or shrinking may have moved the
// block.
void MemoryDestroy(void* block) {
  if (block != nullptr) std::free(Base(block));
}

void* MemoryMove(void* dest, const void* src, std::size_t count) {
  return std::memmove(dest, src, count);
}

// Appending 6 bytes to a block of 10 reallocates 16 + 16 bytes, clears bytes 10 to 15 and stores
// 16. On failure null is returned, but the old block stays valid and still belongs to the caller.
void* MemoryAppend(void* block, std::size_t count) {
  if (block == nullptr) return MemoryCreate(count, UTIL_REPORT_ON_FAIL);
  if (count == 0) return block;
  std::size_t old_size = MemoryHeader(block)->size;
  void* base = count <= UINT32_MAX && FitsSize(old_size + count)
                   ? std::realloc(Base(block), kHeaderSlot + old_size + count)
                   : nullptr;
  if (base == nullptr) {
    std::fputs(kReallocFail, stdout);
    std::fflush(stdout);
    return nullptr;
  }
  block = static_cast<unsigned char*>(base) + kHeaderSlot;
  std::memset(static_cast<unsigned char*>(block) + old_size, 0, count);
  MemoryHeader(block)->size = static_cast<uint32_t>(old_size + count);
  return block;
}

void* MemoryDelete(void* block, std::size_t count) {
  if (block == nullptr || count == 0) return block;
  std::size_t old_size = MemoryHeader(block)->size;
  // Cuts from the end and stops at 0: of 10 bytes, deleting 4 leaves 6 and deleting 20 leaves
  // none. An empty block keeps its slot, so realloc is not called with size 0 and the block must
  // still be destroyed.
  std::size_t new_size = count >= old_size ? 0 : old_size - count;
  void* base = std::realloc(Base(block), kHeaderSlot + new_size);
  if (base != nullptr) block = static_cast<unsigned char*>(base) + kHeaderSlot;
  // A failed shrink keeps the larger block, which still holds the payload.
  MemoryHeader(block)->size = static_cast<uint32_t>(new_size);
  return block;
}

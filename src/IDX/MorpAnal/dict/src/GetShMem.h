// The nine System V segments of the shared dictionaries under the fixed keys
// of DIC_SHM_KEY. GetShMem returns 1 (created: fill it while holding the
// DicShmLock exclusive, then PublishShMem), 0 (attached, read-only),
// kShmNeedsFill (the lock is held shared and the segment is not there
// filled), kShmAttachFailed (shmat refused it, said by perror: the loader
// is fatal with status 1) or -1. Segments outlive every process.
#ifndef TARVINO_IDX_GETSHMEM_H_
#define TARVINO_IDX_GETSHMEM_H_

#include <array>
#include <cstddef>
#include <span>

#include "IDX/MorpAnal/dict/src/DicShmLock.h"

enum DIC_SHM_KEY {
  SHMKEY_CNDIC = 0x10,
  SHMKEY_CNCON = 0x20,
  SHMKEY_MAINDIC = 0x30,
  SHMKEY_NTAILDIC = 0x50,
  SHMKEY_PTAILDIC = 0x60,
  SHMKEY_BTAILDIC = 0x70,
  SHMKEY_NTAILCON = 0x80,
  SHMKEY_PTAILCON = 0x90,
  SHMKEY_BTAILCON = 0x100,
};

struct DicShmEntry {
  int key;
  const char* file;  // the dictionary file the segment holds
};
// In key order.
extern const std::array<DicShmEntry, kDicShmSegments> kDicShmTable;

// The file name of a key, nullptr for a key outside the table.
const char* DicShmFileName(int key);

// A segment is made 0600 and opened to 0644 only once it is filled and
// checked. Every fill runs under the dictionaries' lock taken exclusive, so a
// segment still 0600 when the lock is had exclusive was left by a creator
// that died filling it: it is removed and built again instead of being
// trusted. Only the creator writes.
constexpr int kDicShmFillingMode = 0600;
constexpr int kDicShmMode = 0644;

// What the getters return, under the lock taken shared, for a segment that
// is missing or not filled yet: nothing is created or removed, and the
// caller takes the lock exclusive and looks again.
constexpr int kShmNeedsFill = -2;
constexpr int kShmAttachFailed = -3;

// The id of the segment of `key` when it is there and was published, its
// size in *size when asked; -1 when it is missing, still being filled or
// cannot be inspected.
int FilledShMem(int key, std::size_t* size = nullptr);

// Under lock, just taken shared: looks at every segment of keys once
// (FilledShMem) and notes in lock what it saw, so that GetShMem attaches
// them by it instead of looking again; true when every one is there and
// filled.
bool PlanFilledShMem(DicShmLock& lock, std::span<const int> keys);

int GetShMem(int key, unsigned size, unsigned char** ptr);
// GetShMem without its report of a segment that cannot be had: -1 leaves
// errno from shmget for the caller's own message.
int CreateOrAttachShMem(int key, unsigned size, unsigned char** ptr);
// How a loader gets a segment: GetShMem, or a tool's version of it that
// reports differently.
using ShmGetter = int (*)(int key, unsigned size, unsigned char** ptr);
// Opens a segment this process created, filled and checked to every reader.
void PublishShMem(int key);
// Detaches; returns the detach result, 0 when nothing is attached. The
// segment stays in the system.
int ClearShMem(unsigned char** ptr);
// Detaches and removes a segment this process created but could not fill,
// so the next process builds it again.
void RemoveShMem(int key, unsigned char** ptr);

#endif  // TARVINO_IDX_GETSHMEM_H_

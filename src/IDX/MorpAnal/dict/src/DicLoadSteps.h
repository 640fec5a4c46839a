// Steps shared by the dictionary loaders: reading and checking a header,
// checking node arrays, and getting a .DIC segment filled or attached into
// a DictionaryStore. Internal to the store; same threading rules as
// DicStore.h. Nothing here ends the process.
#ifndef TARVINO_IDX_DICLOADSTEPS_H_
#define TARVINO_IDX_DICLOADSTEPS_H_

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "IDX/MorpAnal/dict/src/DicPath.h"
#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "IDX/MorpAnal/util-lib/UTIL_File.h"

struct FileCloser {
  void operator()(std::FILE* fp) const;
};
using DicFile = std::unique_ptr<std::FILE, FileCloser>;

constexpr char kCheckVersion[] = "Check the Dictionary version.\n";

// Opens a file for reading bytes; nullptr when it cannot be opened.
DicFile OpenDicFile(const char* path);
inline DicFile OpenDicFile(const std::string& path) {
  return OpenDicFile(path.c_str());
}
// Writes the line naming a missing required file; fatal with status.
DicStatus MissingDicFile(const std::string& path, int status);
bool DicDirFits(const char* dir);

// Reads the header array at the start of the file; false on a short read.
bool ReadDicHeader(DictionaryStore& store, std::FILE* fp,
                   DicHeaderArray& header);
// A bucket cut short by the end of its file, or starting at or past it,
// loads with the rest of its nodes zero-filled (zeros hold no word); no more
// than this many bytes of a dictionary are made up that way, so a header
// cannot make a loader allocate more than the file holds and this.
constexpr uint64_t kDicZeroFillMax = 64u << 20;
// Every bucket's bytes match its node count; the buckets take no more bytes
// from the file than it holds after its header, and no more than
// kDicZeroFillMax past its end; they sum to at most 4 GiB - 1. Sets total to
// that sum.
bool CheckDicHeader(const DicHeaderArray& header, std::size_t node_bytes,
                    uint64_t file_length, uint32_t& total);
// The same check fed one bucket record at a time, in bucket order.
class DicHeaderCheck {
 public:
  DicHeaderCheck(std::size_t node_bytes, uint64_t file_length)
      : node_bytes_(node_bytes), file_length_(file_length) {}
  void Add(const DIC_HEADER& h);
  // After every record: CheckDicHeader's verdict and total.
  bool Finish(uint32_t& total) const;

 private:
  std::size_t node_bytes_;
  uint64_t file_length_;
  uint64_t sum_ = 0;
  uint64_t in_file_ = 0;
  bool sound_ = true;
};
// How loading a dictionary ended.
enum DicLoadResult {
  kDicLoaded,
  kDicNotRead,      // a file missing or its header short
  kDicBadHeader,    // refused before any segment was made
  kDicReadFailed,   // the caller releases the group
  kDicCorrupt,      // the nodes read into a new segment are unsound
  kDicUnavailable,  // a segment could be neither created nor attached
  kDicNeedsFill,    // a segment must be made or filled: lock exclusive
  kDicLockBusy,     // the dictionaries' lock was not had in time
  kDicAttachFailed, // shmat refused a segment that is there (fatal, 1)
};
// ReadDicHeader then CheckDicHeader against the file's length: kDicLoaded,
// kDicNotRead for a short header or kDicBadHeader.
DicLoadResult ReadCheckedDicHeader(DictionaryStore& store, std::FILE* fp,
                                   DicHeaderArray& header,
                                   std::size_t node_bytes, uint32_t& total);
// Calls each(bucket, record) for every record of the file's header, in
// bucket order, until each returns false; false on a short header, before
// or after some records were given. The header goes through a buffer of a
// few kilobytes on the stack, a piece at a time: a look at a header writes
// no page of a table.
template <typename Each>
bool ForEachDicHeader(std::FILE* fp, Each each) {
  constexpr int kRecords = 341;  // 4,092 bytes: about one page
  unsigned char piece[kRecords * kDicHeaderBytes];
  for (int b = 0; b < kDicBuckets; b += kRecords) {
    const int n = std::min(kRecords, kDicBuckets - b);
    const long bytes = static_cast<long>(n * kDicHeaderBytes);
    if (UTIL_FileReadAt(fp, b * kDicHeaderBytes, piece,
                        static_cast<std::size_t>(bytes)) != bytes)
      return false;
    for (int i = 0; i < n; ++i)
      if (!each(b + i, DecodeDicHeader(piece + i * kDicHeaderBytes)))
        return true;
  }
  return true;
}
// ReadCheckedDicHeader's verdict without keeping the header
// (ForEachDicHeader).
DicLoadResult CheckDicFileHeader(std::FILE* fp, std::size_t node_bytes,
                                 uint32_t& total);
// Reads a bucket's size bytes at start into dest, zero-filling whatever lies
// beyond the end of the file; false when the seek or the read fails.
bool ReadBucket(std::FILE* fp, uint32_t start, uint32_t size,
                unsigned char* dest);
// Child links stay inside the bucket; tail contents inside their text.
bool CheckDicNodes(const unsigned char* root, uint32_t items);
bool CheckTailNodes(const unsigned char* root, uint32_t items,
                    uint64_t cons_length);

enum SegmentResult { kSegmentReady, kSegmentReadFailed, kSegmentCorrupt,
                     kSegmentUnavailable, kSegmentNeedsFill,
                     kSegmentAttachFailed };
// Reads every non-empty bucket of a .DIC file into seg one after the other,
// setting its root there, and checks its nodes (tail nodes against
// cons_length when node_bytes is kTailNodeBytes).
SegmentResult FillDicSegment(std::FILE* fp, const DicHeaderArray& header,
                             std::size_t node_bytes, uint64_t cons_length,
                             unsigned char* seg, DicRootArray& roots);
// Roots of a segment holding the non-empty buckets one after the other.
void SetSegmentRoots(DictionaryStore& store, const DicHeaderArray& header,
                     unsigned char* seg, DicRootArray& roots);
// The tables a segment's dictionary is read into, and its .DIC file: dir
// and file (file a name of static storage).
struct DicTableTarget {
  DicHeaderArray& header;
  DicRootArray& roots;
  const char* dir;
  const char* file;
};
// Gets the segment of a .DIC file under key through get: a new one is filled
// bucket by bucket, its nodes checked (tail nodes against cons_length when
// node_bytes is kTailNodeBytes) and published; a failed fill removes the
// segment again. An existing one only gets its roots. header_read: target's
// header holds the file's header, checked, with total its sum; otherwise a
// deferring load only checked it (CheckDicFileHeader), an existing segment
// then leaves its tables deferred (DeferDicTable), and a new one reads the
// header into target's first (a file that no longer sums to total: corrupt).
// Call under the DicShmLock: kSegmentNeedsFill when it is held shared and
// the segment is not there filled.
SegmentResult LoadDicSegment(DictionaryStore& store, std::FILE* fp, int key,
                             bool header_read, std::size_t node_bytes,
                             uint32_t total, uint64_t cons_length,
                             unsigned char** seg, const DicTableTarget& target,
                             ShmGetter get = GetShMem);
// The same for a content text of size bytes: a new segment gets the whole
// file, an existing one is taken as it is.
SegmentResult LoadConSegment(std::FILE* fp, int key, uint32_t size,
                             unsigned char** seg, ShmGetter get = GetShMem);

// One tail or compound-noun dictionary: base.DIC into the segment under
// dic_key and base.CON into the one under con_key; the members of a store
// that hold it.
struct SharedDic {
  const char* base;
  int dic_key;
  int con_key;
  DicHeaderArray DictionaryStore::*header;
  DicRootArray DictionaryStore::*roots;
  unsigned char* DictionaryStore::*dic_seg;
  unsigned char* DictionaryStore::*con_seg;
  const unsigned char* DictionaryStore::*cons;
  uint32_t DictionaryStore::*cons_length;
};
// The three tail dictionaries in the order N, P, B, and the compound-noun
// dictionary.
const std::array<SharedDic, 3>& TailDics();
const SharedDic& CompoundNounDic();

// Runs load under lock, the DicShmLock of the dictionary directory. A lock
// not held yet is taken shared when every segment of keys is there and
// filled, so any number of processes attach at once (the look at them is
// the one the getters attach by: PlanFilledShMem), and exclusive otherwise;
// a lock held already, by an earlier group of the same load, is kept as it
// is. When load, under the lock held shared, still finds a segment to make
// (kDicNeedsFill; release then lets go of what it attached), the lock is
// taken again exclusive and load runs again, making and filling what is
// missing. kDicLockBusy when the lock was not had within kDicShmLockWait.
using DicRelease = void (*)(DictionaryStore&);
// The first step: false when the lock was not had in time.
bool TakeDicShmLockFor(DicShmLock& lock, std::span<const int> keys);
template <typename Load>
DicLoadResult LoadUnderDicShmLock(DictionaryStore& store, DicShmLock& lock,
                                  std::span<const int> keys,
                                  DicRelease release, Load&& load) {
  if (!TakeDicShmLockFor(lock, keys)) return kDicLockBusy;
  const bool shared = lock.mode() == DicLockMode::kShared;
  DicLoadResult r = load();
  if (r != kDicNeedsFill || !shared) return r;
  // Removed since it was looked at, by a remover that takes no lock.
  release(store);
  if (!lock.Take(DicLockMode::kExclusive)) return kDicLockBusy;
  return load();
}
// The same under a lock of its own on dir.
template <typename Load>
DicLoadResult LoadUnderDicShmLock(DictionaryStore& store,
                                  const std::string& dir,
                                  std::span<const int> keys,
                                  DicRelease release, Load&& load) {
  DicShmLock lock(dir);
  return LoadUnderDicShmLock(store, lock, keys, release, load);
}
// The .DIC and .CON segment keys of dictionaries.
std::vector<int> SegmentKeys(std::span<const SharedDic> dics);

// "DICMAIN.DIC", open as fp, into the segment under 0x30 (Dic_Header,
// Dic_Roots, sh_MAINDIC_ptr), under the DicShmLock of dir
// (LoadUnderDicShmLock).
DicLoadResult LoadMainDicWith(DictionaryStore& store, std::FILE* fp,
                              const std::string& dir, ShmGetter get);
// The same under lock, taken first for keys when not held yet.
DicLoadResult LoadMainDicWith(DictionaryStore& store, std::FILE* fp,
                              const char* dir, DicShmLock& lock,
                              std::span<const int> keys, ShmGetter get);
// A tail or compound-noun dictionary; stops at the first step that fails.
// Call under the DicShmLock (in LoadUnderDicShmLock's load).
DicLoadResult LoadSharedDicWith(DictionaryStore& store, const char* dir,
                                const SharedDic& dic, ShmGetter get);
// What a deferring load only checked of the particle, ending, auxiliary
// and user dictionaries, read now from the store's deferred_dir, as a load
// that does not defer reads them; each at most once.
DicStatus LoadDeferredPrivateDics(DictionaryStore& store);
// The server's reading of the tail or compound-noun dictionaries, under
// lock (taken first for keys when not held yet): loaded on success; not
// loaded for a missing file, a short header or a lock not had in time,
// leaving what is attached, and after releasing the group for a failed
// read. A segment that cannot be had, or a corrupt header or node, is fatal
// with status 255 after "Check the Dictionary version."; a failed attach
// with status 1.
DicStatus LoadSharedDics(DictionaryStore& store, const char* dir,
                         DicShmLock& lock, std::span<const int> keys,
                         std::span<const SharedDic> dics, DicRelease release);

#endif  // TARVINO_IDX_DICLOADSTEPS_H_

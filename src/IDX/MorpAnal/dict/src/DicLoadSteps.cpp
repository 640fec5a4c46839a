/*
 * Brings a dictionary's .DIC file, and the .CON text that goes with some of them, into keyed
 * shared segments and points a DictionaryStore's tables at them. A load runs in a fixed order: the
 * header is checked, the directory's lock is taken, the segment is got, and only a newly made one
 * is filled from the file, has its nodes checked and is then published. Processes that find the
 * segment published just attach, and rely on the check its creator made. Failures travel up as
 * SegmentResult, then DicLoadResult, and LoadSharedDics turns them into a DicStatus.
 */
#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"

#include <algorithm>
#include <cstring>

#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "IDX/MorpAnal/util-lib/UTIL_File.h"

void FileCloser::operator()(std::FILE* fp) const { UTIL_FileClose(fp); }

// When the open fails fp is still null, so the DicFile is empty and its closer never runs.
DicFile OpenDicFile(const char* path) {
  std::FILE* fp = nullptr;
  UTIL_FileOpen(path, UTIL_READ, UTIL_RETURN_ON_FAIL, UTIL_BINARY, &fp);
  return DicFile(fp);
}

DicStatus MissingDicFile(const std::string& path, int status) {
  // Without this line a request process would vanish with no answer and no
  // trace of why.
  std::string line = "Cannot open the dictionary file " + path + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return DicFatal(status);
}

// A null directory is refused like one that is too long, with the same message. With the limit at
// 114, a path of 114 bytes passes and one of 115 does not.
bool DicDirFits(const char* dir) {
  if (dir != nullptr && std::strlen(dir) <= kDicDirMax) return true;
  std::fprintf(stderr, "The dictionary directory is longer than %zu bytes\n",
               kDicDirMax);
  return false;
}

bool ReadDicHeader(DictionaryStore& store, std::FILE* fp,
                   DicHeaderArray& header) {
  // The file's records are read into the table itself and decoded in place,
  // each from its own bytes: no second buffer to fault in.
  static_assert(sizeof(DicHeaderArray) == kDicHeaderArrayBytes);
  // One read for the whole header: stdio would take it in 4 KiB pieces.
  auto* bytes = reinterpret_cast<unsigned char*>(header.data());
  // Noted before the read, since even a read that comes up short may have written into the table.
  NoteDicTableWritten(store, &header);
  if (UTIL_FileReadAt(fp, 0, bytes, kDicHeaderArrayBytes) !=
      static_cast<long>(kDicHeaderArrayBytes)) {
    // A short read leaves raw, undecoded bytes in the table; they are replaced by empty records so
    // that nobody takes them for bucket sizes.
    header.fill(DIC_HEADER{});
    return false;
  }
  // Each record is decoded to a value before it overwrites its own bytes, so the records still to
  // come are intact. This needs the file's record and DIC_HEADER to have the same size.
  for (int b = 0; b < kDicBuckets; ++b)
    header[b] = DecodeDicHeader(bytes + b * kDicHeaderBytes);
  return true;
}

// Splits a bucket into bytes the file can supply and bytes to be zero-filled. In a file of 100,000
// bytes, a bucket of 300 at 99,900 adds 100 to in_file_ and 300 to sum_; the difference of 200 is
// the fill. The product is taken in 64 bits, so a huge node count cannot wrap round to a matching
// size.
void DicHeaderCheck::Add(const DIC_HEADER& h) {
  // What the buckets take from the file, and what is zero-filled past its
  // end: a size that only the header vouches for must not become gigabytes
  // of segment.
  if (static_cast<uint64_t>(h.items) * node_bytes_ != h.size) sound_ = false;
  if (h.start < file_length_)
    in_file_ += std::min<uint64_t>(h.size, file_length_ - h.start);
  sum_ += h.size;
}

// Buckets that claim the same file bytes are counted once each, so heavy overlap shows as more
// bytes than the file has after its header. in_file_ never exceeds sum_, so the subtraction cannot
// wrap. total is set only on success.
bool DicHeaderCheck::Finish(uint32_t& total) const {
  const uint64_t nodes_in_file = file_length_ > kDicHeaderArrayBytes
                                     ? file_length_ - kDicHeaderArrayBytes
                                     : 0;
  if (!sound_ || in_file_ > nodes_in_file ||
      sum_ - in_file_ > kDicZeroFillMax || sum_ > UINT32_MAX)
    return false;
  total = static_cast<uint32_t>(sum_);
  return true;
}

bool CheckDicHeader(const DicHeaderArray& header, std::size_t node_bytes,
                    uint64_t file_length, uint32_t& total) {
  DicHeaderCheck check(node_bytes, file_length);
  for (const DIC_HEADER& h : header) check.Add(h);
  return check.Finish(total);
}

// Only a short read empties the table; after kDicBadHeader the decoded records are still in it.
DicLoadResult ReadCheckedDicHeader(DictionaryStore& store, std::FILE* fp,
                                   DicHeaderArray& header,
                                   std::size_t node_bytes, uint32_t& total) {
  if (!ReadDicHeader(store, fp, header)) return kDicNotRead;
  long length = UTIL_FileLength(fp);
  if (length < 0 ||
      !CheckDicHeader(header, node_bytes, static_cast<uint64_t>(length), total))
    return kDicBadHeader;
  return kDicLoaded;
}

DicLoadResult CheckDicFileHeader(std::FILE* fp, std::size_t node_bytes,
                                 uint32_t& total) {
  const long length = UTIL_FileLength(fp);
  DicHeaderCheck check(node_bytes, length < 0 ? 0 : static_cast<uint64_t>(length));
  if (!ForEachDicHeader(fp, [&](int, const DIC_HEADER& h) {
        check.Add(h);
        return true;
      }))
    return kDicNotRead;
  // An unknown length was replaced by 0 for the check and is refused here, after the read, so a
  // short header still gives kDicNotRead first, as in ReadCheckedDicHeader.
  return length >= 0 && check.Finish(total) ? kDicLoaded : kDicBadHeader;
}

bool ReadBucket(std::FILE* fp, uint32_t start, uint32_t size,
                unsigned char* dest) {
  // One read at the offset, not stdio's pieces of its buffer.
  long got = UTIL_FileReadAt(fp, start, dest, size);
  if (got < 0) return false;
  // With size 300 and 100 bytes read, the last 200 are zeroed; with nothing read, the whole bucket
  // is. dest must have room for size bytes in either case.
  std::memset(dest + got, 0, size - static_cast<std::size_t>(got));
  return true;
}

bool CheckDicNodes(const unsigned char* root, uint32_t items) {
  for (uint32_t i = 0; i < items; ++i) {
    uint32_t next = DicNodeAt(root, i).next;
    // A link is an offset from its own node, and 0 is no link. With 10 items, node 7 may have next
    // 2 (node 9) but not 3. The sum is 64-bit because a next near 4 G would wrap to a small index
    // and pass. A nonzero link leads to a higher node, so a chain of them cannot loop.
    if (next != 0 && static_cast<uint64_t>(i) + next >= items) return false;
  }
  return true;
}

bool CheckTailNodes(const unsigned char* root, uint32_t items,
                    uint64_t cons_length) {
  for (uint32_t i = 0; i < items; ++i) {
    TAILDIC_NODE n = TailNodeAt(root, i);
    if (n.next != 0 && static_cast<uint64_t>(i) + n.next >= items) return false;
    // The text may end exactly at cons_length; one byte more is refused.
    if (static_cast<uint64_t>(n.InfoStart) + n.InfoLen > cons_length)
      return false;
  }
  return true;
}

// seg must hold the sum of all bucket sizes, which the checked header gives. Roots of empty
// buckets are not touched, so the caller zeroes the table beforehand; after a failure the roots of
// earlier buckets are already set and the caller has to clear them.
SegmentResult FillDicSegment(std::FILE* fp, const DicHeaderArray& header,
                             std::size_t node_bytes, uint64_t cons_length,
                             unsigned char* seg, DicRootArray& roots) {
  unsigned char* at = seg;
  for (int b = 0; b < kDicBuckets; ++b) {
    const DIC_HEADER& h = header[b];
    if (h.size == 0) continue;
    if (!ReadBucket(fp, h.start, h.size, at)) return kSegmentReadFailed;
    bool sound = node_bytes == kTailNodeBytes
                     ? CheckTailNodes(at, h.items, cons_length)
                     : CheckDicNodes(at, h.items);
    if (!sound) return kSegmentCorrupt;
    roots[b] = at;
    at += h.size;
  }
  return kSegmentReady;
}

// Must walk the buckets just as FillDicSegment packs them. Sizes 24, 0 and 36 give the roots seg,
// seg+24 and seg+24: an empty bucket gets a non-null root shared with the next one, so a root
// alone does not tell that a bucket has nodes.
void SetSegmentRoots(DictionaryStore& store, const DicHeaderArray& header,
                     unsigned char* seg, DicRootArray& roots) {
  NoteDicTableWritten(store, &roots);
  unsigned char* at = seg;
  for (int b = 0; b < kDicBuckets; ++b) {
    roots[b] = at;
    at += header[b].size;
  }
}

SegmentResult LoadDicSegment(DictionaryStore& store, std::FILE* fp, int key,
                             bool header_read, std::size_t node_bytes,
                             uint32_t total, uint64_t cons_length,
                             unsigned char** seg, const DicTableTarget& target,
                             ShmGetter get) {
  DicRootArray& roots = target.roots;
  // Cleared first, so that no early return leaves roots pointing into a segment from before.
  ZeroDicRoots(store, roots);
  int got = get(key, total, seg);
  // The two named results are tested ahead of the general test for negative values, which could
  // otherwise take them for an unavailable segment.
  if (got == kShmNeedsFill) return kSegmentNeedsFill;
  if (got == kShmAttachFailed) return kSegmentAttachFailed;
  if (got < 0) return kSegmentUnavailable;
  if (got == 0) {
    // Published: its creator filled and checked it under the same lock.
    if (header_read)
      SetSegmentRoots(store, target.header, *seg, roots);
    else
      DeferDicTable(store, target.header, roots, target.dir, target.file,
                    node_bytes, total, *seg);
    return kSegmentReady;
  }
  uint32_t read_total = total;
  // The fill takes its bucket sizes from the table, so a load that only checked the header has to
  // read it now. The segment was made with total bytes; buckets with another sum would not fit it.
  if (!header_read &&
      (ReadCheckedDicHeader(store, fp, target.header, node_bytes,
                            read_total) != kDicLoaded ||
       read_total != total)) {
    // Changed since it was checked: the segment was made for another file.
    RemoveShMem(key, seg);
    return kSegmentCorrupt;
  }
  NoteDicTableWritten(store, &roots);
  SegmentResult filled =
      FillDicSegment(fp, target.header, node_bytes, cons_length, *seg, roots);
  if (filled != kSegmentReady) {
    // The roots set so far point into the segment being removed, so they are zeroed along with it.
    RemoveShMem(key, seg);
    ZeroDicRoots(store, roots);
    return filled;
  }
  // Comes last, because a process that finds the segment published uses it without checking its
  // nodes again.
  PublishShMem(key);
  return kSegmentReady;
}

SegmentResult LoadConSegment(std::FILE* fp, int key, uint32_t size,
                             unsigned char** seg, ShmGetter get) {
  int got = get(key, size, seg);
  if (got == kShmNeedsFill) return kSegmentNeedsFill;
  if (got == kShmAttachFailed) return kSegmentAttachFailed;
  if (got < 0) return kSegmentUnavailable;
  if (got == 1) {
    // Unlike a bucket, a text is never padded: size is the file's own length, so fewer bytes mean
    // a failed read or a changed file.
    if (UTIL_FileReadAt(fp, 0, *seg, size) != static_cast<long>(size)) {
      RemoveShMem(key, seg);
      return kSegmentReadFailed;
    }
    PublishShMem(key);
  }
  return kSegmentReady;
}

namespace {

DicLoadResult FromSegment(SegmentResult r) {
  switch (r) {
    case kSegmentReady: return kDicLoaded;
    case kSegmentReadFailed: return kDicReadFailed;
    case kSegmentCorrupt: return kDicCorrupt;
    case kSegmentUnavailable: return kDicUnavailable;
    case kSegmentNeedsFill: return kDicNeedsFill;
    case kSegmentAttachFailed: return kDicAttachFailed;
  }
  return kDicCorrupt;
}

void ReleaseMainDic(DictionaryStore& store) {
  ClearShMem(&store.sh_MAINDIC_ptr);
  ZeroDicRoots(store, store.Dic_Roots);
}

}  // namespace

// A lock already held is accepted in whatever mode it has. If it is shared and a segment turns out
// to be missing, the load reports kDicNeedsFill and LoadUnderDicShmLock takes the lock again.
bool TakeDicShmLockFor(DicShmLock& lock, std::span<const int> keys) {
  if (lock.held()) return true;
  if (!lock.Take(DicLockMode::kShared)) return false;
  return PlanFilledShMem(lock, keys) || lock.Take(DicLockMode::kExclusive);
}

std::vector<int> SegmentKeys(std::span<const SharedDic> dics) {
  std::vector<int> keys;
  for (const SharedDic& d : dics) keys.insert(keys.end(), {d.dic_key, d.con_key});
  return keys;
}

namespace {

// The header of a .DIC file, open as fp: into table when the store writes
// its tables at the load; only checked when it defers them (header_read
// false).
DicLoadResult ReadOrCheckHeader(DictionaryStore& store, std::FILE* fp,
                                DicHeaderArray& table, std::size_t node_bytes,
                                uint32_t& total, bool& header_read) {
  header_read = !store.defer_tables;
  return header_read
             ? ReadCheckedDicHeader(store, fp, table, node_bytes, total)
             : CheckDicFileHeader(fp, node_bytes, total);
}

}  // namespace

DicLoadResult LoadMainDicWith(DictionaryStore& store, std::FILE* fp,
                              const std::string& dir, ShmGetter get) {
  static constexpr int kKeys[] = {SHMKEY_MAINDIC};
  DicShmLock lock(dir);
  return LoadMainDicWith(store, fp, dir.c_str(), lock, kKeys, get);
}

DicLoadResult LoadMainDicWith(DictionaryStore& store, std::FILE* fp,
                              const char* dir, DicShmLock& lock,
                              std::span<const int> keys, ShmGetter get) {
  uint32_t total = 0;
  bool header_read = false;
  DicLoadResult header = ReadOrCheckHeader(store, fp, store.Dic_Header,
                                           kDicNodeBytes, total, header_read);
  // A bad header is refused before the lock is taken or a segment asked for. The load below may
  // run twice, both times with the total found here.
  if (header != kDicLoaded) return header;
  return LoadUnderDicShmLock(store, lock, keys, ReleaseMainDic, [&] {
    return FromSegment(LoadDicSegment(
        store, fp, SHMKEY_MAINDIC, header_read, kDicNodeBytes, total, 0,
        &store.sh_MAINDIC_ptr,
        {store.Dic_Header, store.Dic_Roots, dir, "DICMAIN.DIC"}, get));
  });
}

DicLoadResult LoadSharedDicWith(DictionaryStore& store, const char* dir,
                                const SharedDic& dic, ShmGetter get) {
  DicFile dic_file = OpenDicFile(DicPath(dir, dic.base, ".DIC").c_str());
  DicFile con_file = OpenDicFile(DicPath(dir, dic.base, ".CON").c_str());
  if (!dic_file || !con_file) return kDicNotRead;
  uint32_t total = 0;
  bool header_read = false;
  DicLoadResult header =
      ReadOrCheckHeader(store, dic_file.get(), store.*dic.header,
                        kTailNodeBytes, total, header_read);
  if (header != kDicLoaded) return header;
  // The text's length is needed before the .DIC segment is loaded, since the tail nodes are
  // checked against it.
  long con_length = UTIL_FileLength(con_file.get());
  if (con_length < 0 || con_length > long{UINT32_MAX}) return kDicBadHeader;
  auto size = static_cast<uint32_t>(con_length);
  SegmentResult r = LoadDicSegment(
      store, dic_file.get(), dic.dic_key, header_read, kTailNodeBytes, total,
      size, &(store.*dic.dic_seg),
      {store.*dic.header, store.*dic.roots, dir, DicShmFileName(dic.dic_key)},
      get);
  if (r == kSegmentReady)
    r = LoadConSegment(con_file.get(), dic.con_key, size,
                       &(store.*dic.con_seg), get);
  if (r != kSegmentReady) return FromSegment(r);
  // Set only once both segments are ready. After a failure the .DIC segment may still be attached;
  // letting go of it is left to the caller's release.
  store.*dic.cons = store.*dic.con_seg;
  store.*dic.cons_length = size;
  return kDicLoaded;
}

DicStatus LoadSharedDics(DictionaryStore& store, const char* dir,
                         DicShmLock& lock, std::span<const int> keys,
                         std::span<const SharedDic> dics, DicRelease release) {
  DicLoadResult r = LoadUnderDicShmLock(store, lock, keys, release, [&] {
    for (const SharedDic& dic : dics)
      if (DicLoadResult one = LoadSharedDicWith(store, dir, dic, GetShMem);
          one != kDicLoaded)
        return one;
    return kDicLoaded;
  });
  switch (r) {
    case kDicLoaded: return kDicStatusLoaded;
    case kDicNotRead:
    case kDicLockBusy: return kDicStatusNotLoaded;
    // Part of the group may be attached by now, so all of it is released; the cases above keep
    // what they have.
    case kDicReadFailed:
      release(store);
      return kDicStatusNotLoaded;
    case kDicAttachFailed: return DicFatal(1);
    case kDicBadHeader:
    case kDicCorrupt:
    case kDicUnavailable:
    // kDicNeedsFill gets here only from a load that ran without the shared lock, where waiting for
    // another process to fill the segment is no longer an answer.
    case kDicNeedsFill: break;
  }
  std::fputs(kCheckVersion, stdout);
  return DicFatal(255);
}

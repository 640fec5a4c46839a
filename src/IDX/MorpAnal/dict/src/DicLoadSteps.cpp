#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"

#include <algorithm>
#include <cstring>

#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "IDX/MorpAnal/util-lib/UTIL_File.h"

void FileCloser::operator()(std::FILE* fp) const { UTIL_FileClose(fp); }

DicFile OpenDicFile(const std::string& path) {
  std::FILE* fp = nullptr;
  UTIL_FileOpen(path.c_str(), UTIL_READ, UTIL_RETURN_ON_FAIL, UTIL_BINARY, &fp);
  return DicFile(fp);
}

DicStatus MissingDicFile(const std::string& path, int status) {
  // Without this line a request process would vanish with no answer and no
  // trace of why.
  std::string line = "Cannot open the dictionary file " + path + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return DicFatal(status);
}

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
  NoteDicTableWritten(store, &header);
  if (UTIL_FileReadAt(fp, 0, bytes, kDicHeaderArrayBytes) !=
      static_cast<long>(kDicHeaderArrayBytes)) {
    header.fill(DIC_HEADER{});
    return false;
  }
  for (int b = 0; b < kDicBuckets; ++b)
    header[b] = DecodeDicHeader(bytes + b * kDicHeaderBytes);
  return true;
}

bool CheckDicHeader(const DicHeaderArray& header, std::size_t node_bytes,
                    uint64_t file_length, uint32_t& total) {
  // What the buckets take from the file, and what is zero-filled past its
  // end: a size that only the header vouches for must not become gigabytes
  // of segment.
  const uint64_t nodes_in_file =
      file_length > kDicHeaderArrayBytes ? file_length - kDicHeaderArrayBytes : 0;
  uint64_t sum = 0;
  uint64_t in_file = 0;
  for (const DIC_HEADER& h : header) {
    if (static_cast<uint64_t>(h.items) * node_bytes != h.size) return false;
    if (h.start < file_length)
      in_file += std::min<uint64_t>(h.size, file_length - h.start);
    sum += h.size;
  }
  if (in_file > nodes_in_file || sum - in_file > kDicZeroFillMax) return false;
  if (sum > UINT32_MAX) return false;
  total = static_cast<uint32_t>(sum);
  return true;
}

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

bool ReadBucket(std::FILE* fp, uint32_t start, uint32_t size,
                unsigned char* dest) {
  // One read at the offset, not stdio's pieces of its buffer.
  long got = UTIL_FileReadAt(fp, start, dest, size);
  if (got < 0) return false;
  std::memset(dest + got, 0, size - static_cast<std::size_t>(got));
  return true;
}

bool CheckDicNodes(const unsigned char* root, uint32_t items) {
  for (uint32_t i = 0; i < items; ++i) {
    uint32_t next = DicNodeAt(root, i).next;
    if (next != 0 && static_cast<uint64_t>(i) + next >= items) return false;
  }
  return true;
}

bool CheckTailNodes(const unsigned char* root, uint32_t items,
                    uint64_t cons_length) {
  for (uint32_t i = 0; i < items; ++i) {
    TAILDIC_NODE n = TailNodeAt(root, i);
    if (n.next != 0 && static_cast<uint64_t>(i) + n.next >= items) return false;
    if (static_cast<uint64_t>(n.InfoStart) + n.InfoLen > cons_length)
      return false;
  }
  return true;
}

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
                             const DicHeaderArray& header,
                             std::size_t node_bytes, uint32_t total,
                             uint64_t cons_length, unsigned char** seg,
                             const DicTableTarget& target, ShmGetter get) {
  DicRootArray& roots = target.roots;
  ZeroDicRoots(store, roots);
  int got = get(key, total, seg);
  if (got == kShmNeedsFill) return kSegmentNeedsFill;
  if (got == kShmAttachFailed) return kSegmentAttachFailed;
  if (got < 0) return kSegmentUnavailable;
  if (&header != &target.header) {
    if (got == 0) {
      // Filled and checked by its creator: the tables wait for
      // PrepareDicTables.
      DeferDicTable(store, target.header, roots, target.path, node_bytes,
                    total, *seg);
      return kSegmentReady;
    }
    NoteDicTableWritten(store, &target.header);
    target.header = header;
  }
  if (got == 0) {
    // Published: its creator filled and checked it under the same lock.
    SetSegmentRoots(store, header, *seg, roots);
    return kSegmentReady;
  }
  NoteDicTableWritten(store, &roots);
  SegmentResult filled =
      FillDicSegment(fp, header, node_bytes, cons_length, *seg, roots);
  if (filled != kSegmentReady) {
    RemoveShMem(key, seg);
    ZeroDicRoots(store, roots);
    return filled;
  }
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

DicLoadResult LoadUnderDicShmLock(DictionaryStore& store,
                                  const std::string& dir,
                                  std::span<const int> keys,
                                  DicRelease release,
                                  const std::function<DicLoadResult()>& load) {
  DicShmLock lock(dir);
  if (!lock.Take(DicLockMode::kShared)) return kDicLockBusy;
  // Each is looked at again by the getter under the lock.
  if (std::all_of(keys.begin(), keys.end(),
                  [](int key) { return FilledShMem(key) >= 0; })) {
    DicLoadResult r = load();
    if (r != kDicNeedsFill) return r;
    // Removed since it was looked at, by a remover that takes no lock.
    release(store);
  }
  if (!lock.Take(DicLockMode::kExclusive)) return kDicLockBusy;
  return load();
}

std::vector<int> SegmentKeys(std::span<const SharedDic> dics) {
  std::vector<int> keys;
  for (const SharedDic& d : dics) keys.insert(keys.end(), {d.dic_key, d.con_key});
  return keys;
}

DicLoadResult LoadMainDicWith(DictionaryStore& store, std::FILE* fp,
                              const std::string& dir, ShmGetter get) {
  uint32_t total = 0;
  DicHeaderArray& read = DicHeaderToRead(store, store.Dic_Header);
  DicLoadResult header =
      ReadCheckedDicHeader(store, fp, read, kDicNodeBytes, total);
  if (header != kDicLoaded) return header;
  static constexpr int kKeys[] = {SHMKEY_MAINDIC};
  return LoadUnderDicShmLock(store, dir, kKeys, ReleaseMainDic, [&] {
    return FromSegment(LoadDicSegment(
        store, fp, SHMKEY_MAINDIC, read, kDicNodeBytes, total, 0,
        &store.sh_MAINDIC_ptr,
        {store.Dic_Header, store.Dic_Roots, dir + "/DICMAIN.DIC"}, get));
  });
}

DicLoadResult LoadSharedDicWith(DictionaryStore& store, const std::string& dir,
                                const SharedDic& dic, ShmGetter get) {
  std::string base = dir + "/" + dic.base;
  DicFile dic_file = OpenDicFile(base + ".DIC");
  DicFile con_file = OpenDicFile(base + ".CON");
  if (!dic_file || !con_file) return kDicNotRead;
  uint32_t total = 0;
  DicHeaderArray& read = DicHeaderToRead(store, store.*dic.header);
  DicLoadResult header = ReadCheckedDicHeader(store, dic_file.get(), read,
                                              kTailNodeBytes, total);
  if (header != kDicLoaded) return header;
  long con_length = UTIL_FileLength(con_file.get());
  if (con_length < 0 || con_length > long{UINT32_MAX}) return kDicBadHeader;
  auto size = static_cast<uint32_t>(con_length);
  SegmentResult r = LoadDicSegment(
      store, dic_file.get(), dic.dic_key, read, kTailNodeBytes, total, size,
      &(store.*dic.dic_seg),
      {store.*dic.header, store.*dic.roots, base + ".DIC"}, get);
  if (r == kSegmentReady)
    r = LoadConSegment(con_file.get(), dic.con_key, size,
                       &(store.*dic.con_seg), get);
  if (r != kSegmentReady) return FromSegment(r);
  store.*dic.cons = store.*dic.con_seg;
  store.*dic.cons_length = size;
  return kDicLoaded;
}

DicStatus LoadSharedDics(DictionaryStore& store, const std::string& dir,
                         std::span<const SharedDic> dics, DicRelease release) {
  DicLoadResult r =
      LoadUnderDicShmLock(store, dir, SegmentKeys(dics), release, [&] {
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
    case kDicReadFailed:
      release(store);
      return kDicStatusNotLoaded;
    case kDicAttachFailed: return DicFatal(1);
    case kDicBadHeader:
    case kDicCorrupt:
    case kDicUnavailable:
    case kDicNeedsFill: break;
  }
  std::fputs(kCheckVersion, stdout);
  return DicFatal(255);
}

#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"

#include <cstring>

#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "IDX/MorpAnal/util-lib/UTIL_Exit.h"
#include "IDX/MorpAnal/util-lib/UTIL_File.h"

void FileCloser::operator()(std::FILE* fp) const { UTIL_FileClose(fp); }

DicFile OpenDicFile(const std::string& path) {
  std::FILE* fp = nullptr;
  UTIL_FileOpen(path.c_str(), UTIL_READ, UTIL_RETURN_ON_FAIL, UTIL_BINARY, &fp);
  return DicFile(fp);
}

void MissingDicFile(const std::string& path, int status) {
  // Without this line a request process would vanish with no answer and no
  // trace of why.
  std::string line = "Cannot open the dictionary file " + path + "\n";
  if (DicFatalLogHook != nullptr) DicFatalLogHook(line.c_str());
  UTIL_Exit(status, line, stderr);
}

bool DicDirFits(const char* dir) {
  if (dir != nullptr && std::strlen(dir) <= kDicDirMax) return true;
  std::fprintf(stderr, "The dictionary directory is longer than %zu bytes\n",
               kDicDirMax);
  return false;
}

bool ReadDicHeader(std::FILE* fp, DicHeaderArray& header) {
  // The file's records are read into the table itself and decoded in place,
  // each from its own bytes: no second buffer to fault in.
  static_assert(sizeof(DicHeaderArray) == kDicHeaderArrayBytes);
  auto* bytes = reinterpret_cast<unsigned char*>(header.data());
  if (!UTIL_FileSeek(fp, 0, UTIL_SEEK_SET) ||
      UTIL_FileRead(fp, bytes, UTIL_READ_ITEM, kDicHeaderArrayBytes) != 1) {
    header.fill(DIC_HEADER{});
    return false;
  }
  for (int b = 0; b < kDicBuckets; ++b)
    header[b] = DecodeDicHeader(bytes + b * kDicHeaderBytes);
  return true;
}

bool CheckDicHeader(const DicHeaderArray& header, std::size_t node_bytes,
                    uint64_t file_length, uint32_t& total) {
  uint64_t sum = 0;
  for (const DIC_HEADER& h : header) {
    if (static_cast<uint64_t>(h.items) * node_bytes != h.size) return false;
    if (h.size == 0) continue;
    if (static_cast<uint64_t>(h.start) + h.size > file_length) return false;
    sum += h.size;
  }
  if (sum > UINT32_MAX) return false;
  total = static_cast<uint32_t>(sum);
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

namespace {

SegmentResult FillSegment(std::FILE* fp, const DicHeaderArray& header,
                          std::size_t node_bytes, uint64_t cons_length,
                          unsigned char* seg, DicRootArray& roots) {
  unsigned char* at = seg;
  for (int b = 0; b < kDicBuckets; ++b) {
    const DIC_HEADER& h = header[b];
    if (h.size == 0) continue;
    if (!UTIL_FileSeek(fp, h.start, UTIL_SEEK_SET) ||
        UTIL_FileRead(fp, at, UTIL_READ_ITEM, h.size) != 1)
      return kSegmentReadFailed;
    bool sound = node_bytes == kTailNodeBytes
                     ? CheckTailNodes(at, h.items, cons_length)
                     : CheckDicNodes(at, h.items);
    if (!sound) return kSegmentCorrupt;
    roots[b] = at;
    at += h.size;
  }
  return kSegmentReady;
}

}  // namespace

SegmentResult LoadDicSegment(std::FILE* fp, int key,
                             const DicHeaderArray& header,
                             std::size_t node_bytes, uint32_t total,
                             uint64_t cons_length, unsigned char** seg,
                             DicRootArray& roots) {
  roots.fill(nullptr);
  int got = GetShMem(key, total, seg);
  if (got < 0) return kSegmentUnavailable;
  if (got == 0) {
    // The creator filled and checked it under the same lock.
    unsigned char* at = *seg;
    for (int b = 0; b < kDicBuckets; ++b) {
      roots[b] = at;
      at += header[b].size;
    }
    return kSegmentReady;
  }
  SegmentResult filled =
      FillSegment(fp, header, node_bytes, cons_length, *seg, roots);
  if (filled != kSegmentReady) {
    RemoveShMem(key, seg);
    roots.fill(nullptr);
  }
  return filled;
}

int LoadSharedDic(const std::string& dir, const SharedDic& dic) {
  constexpr int kVersionExit = 255;
  std::string base = dir + "/" + dic.base;
  DicFile dic_file = OpenDicFile(base + ".DIC");
  DicFile con_file = OpenDicFile(base + ".CON");
  if (!dic_file || !con_file) return 0;
  if (!ReadDicHeader(dic_file.get(), *dic.header)) return 0;
  long dic_length = UTIL_FileLength(dic_file.get());
  long con_length = UTIL_FileLength(con_file.get());
  uint32_t total = 0;
  if (dic_length < 0 || con_length < 0 || con_length > long{UINT32_MAX} ||
      !CheckDicHeader(*dic.header, kTailNodeBytes,
                      static_cast<uint64_t>(dic_length), total))
    UTIL_Exit(kVersionExit, kCheckVersion);

  switch (LoadDicSegment(dic_file.get(), dic.dic_key, *dic.header,
                         kTailNodeBytes, total,
                         static_cast<uint64_t>(con_length), dic.dic_seg,
                         *dic.roots)) {
    case kSegmentReady: break;
    case kSegmentReadFailed: return -1;
    case kSegmentCorrupt:
    case kSegmentUnavailable: UTIL_Exit(kVersionExit, kCheckVersion);
  }

  auto size = static_cast<uint32_t>(con_length);
  int got = GetShMem(dic.con_key, size, dic.con_seg);
  if (got < 0) UTIL_Exit(kVersionExit, kCheckVersion);
  if (got == 1 &&
      UTIL_FileRead(con_file.get(), *dic.con_seg, UTIL_READ_ALL, size) != 1) {
    RemoveShMem(dic.con_key, dic.con_seg);
    return -1;
  }
  *dic.cons = *dic.con_seg;
  *dic.cons_length = size;
  return 1;
}

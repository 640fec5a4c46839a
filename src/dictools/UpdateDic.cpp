/*
 * Overwrites existing shared-memory segments from dictionary files, with one worker for node files
 * and another for content texts. The public functions choose the SharedDic entry, the node size
 * and the routine that releases the group. Both workers open and measure the file first, then take
 * the exclusive lock, check the segment's size, attach and fill. A refusal before the attach
 * therefore leaves the segment's bytes as they were.
 */
#include "dictools/UpdateDic.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <string>

#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"
#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "IDX/MorpAnal/util-lib/UTIL_File.h"
#include "common/EndProcess.h"

int GetShMemPtr(int key, unsigned char** ptr) {
  // Size 0 without IPC_CREAT looks up an existing segment and creates none. A failed lookup takes
  // shmat's failure value, so one test covers both calls.
  int id = ::shmget(key, 0, 0);
  void* addr = id < 0 ? reinterpret_cast<void*>(-1) : ::shmat(id, nullptr, 0);
  if (addr == reinterpret_cast<void*>(-1)) {
    std::perror("shmat");
    EndProcess(1);
  }
  *ptr = static_cast<unsigned char*>(addr);
  return 1;
}

namespace {

// The file's data goes only into a segment that can hold it.
bool SegmentHolds(int key, uint64_t bytes) {
  // A missing key or a failed IPC_STAT counts as too small. A segment of 4096 bytes takes 4096 but
  // not 4097.
  shmid_ds ds{};
  int id = ::shmget(key, 0, 0);
  return id >= 0 && ::shmctl(id, IPC_STAT, &ds) == 0 && ds.shm_segsz >= bytes;
}

long FileLength(const std::string& path) {
  DicFile file = OpenDicFile(path);
  return file ? UTIL_FileLength(file.get()) : -1;
}

// A .DIC file into the segment of its shared dictionary. For the tails and
// compound nouns the nodes are checked against the length of dic's .CON.
int RewriteDic(const char* dir, const SharedDic& dic, std::size_t node_bytes,
               DicRelease clear_group) {
  DictionaryStore& s = ProcessDictionaries();
  std::string base = std::string(dir) + "/" + dic.base;
  DicFile file = OpenDicFile(base + ".DIC");
  uint32_t total = 0;
  if (!file || ReadCheckedDicHeader(s, file.get(), s.*dic.header, node_bytes,
                                    total) != kDicLoaded)
    return 0;
  long cons_length = 0;
  // The main dictionary has another node size, so its length stays 0 and no .CON file is looked
  // for. Otherwise an absent .CON gives -1 and stops the rewrite before the lock.
  if (node_bytes == kTailNodeBytes) cons_length = FileLength(base + ".CON");
  if (cons_length < 0) return 0;
  DicShmLock lock(dir);
  if (!lock.Take(DicLockMode::kExclusive)) return 0;
  if (!SegmentHolds(dic.dic_key, total)) return 0;
  // The size check has already found the segment, so a missing one returns 0 instead of ending the
  // process here. Old roots are cleared before the fill, so none survives from an earlier mapping.
  GetShMemPtr(dic.dic_key, &(s.*dic.dic_seg));
  (s.*dic.roots).fill(nullptr);
  if (FillDicSegment(file.get(), s.*dic.header, node_bytes,
                     static_cast<uint64_t>(cons_length), s.*dic.dic_seg,
                     s.*dic.roots) != kSegmentReady) {
    RemoveShMem(dic.dic_key, &(s.*dic.dic_seg));
    clear_group(s);
    return 0;
  }
  return 1;
}

// A .CON file whole into its segment.
int RewriteCon(const char* dir, const SharedDic& dic, DicRelease clear_group) {
  DictionaryStore& s = ProcessDictionaries();
  DicFile file = OpenDicFile(std::string(dir) + "/" + dic.base + ".CON");
  if (!file) return 0;
  long length = UTIL_FileLength(file.get());
  // The store keeps the length in 32 bits: 4294967295 passes, 4294967296 is refused.
  if (length < 0 || length > long{UINT32_MAX}) return 0;
  auto size = static_cast<uint32_t>(length);
  DicShmLock lock(dir);
  if (!lock.Take(DicLockMode::kExclusive)) return 0;
  if (!SegmentHolds(dic.con_key, size)) return 0;
  GetShMemPtr(dic.con_key, &(s.*dic.con_seg));
  if (UTIL_FileRead(file.get(), s.*dic.con_seg, UTIL_READ_ALL, size) != 1) {
    RemoveShMem(dic.con_key, &(s.*dic.con_seg));
    clear_group(s);
    return 0;
  }
  // The text pointer and its length are set together, and only after the whole read succeeded.
  s.*dic.cons = s.*dic.con_seg;
  s.*dic.cons_length = size;
  return 1;
}

void ClearMainDic(DictionaryStore& s) {
  ClearShMem(&s.sh_MAINDIC_ptr);
  s.Dic_Roots.fill(nullptr);
}

// The main dictionary as a SharedDic without a content text.
const SharedDic& MainDic() {
  using S = DictionaryStore;
  // The key -1 and the null members stand for the absent content text. RewriteDic does not touch
  // them; RewriteCon would dereference them, so this entry must not be passed to it.
  static constexpr SharedDic kMain = {"DICMAIN", SHMKEY_MAINDIC, -1,
                                      &S::Dic_Header, &S::Dic_Roots,
                                      &S::sh_MAINDIC_ptr, nullptr, nullptr,
                                      nullptr};
  return kMain;
}

}  // namespace

int UpdateMAINDic(const char* dir) {
  return RewriteDic(dir, MainDic(), kDicNodeBytes, ClearMainDic);
}
// A failure part way releases the whole tail group through ClearTAILDic, not just this tail.
int UpdateNTailDic(const char* dir) {
  return RewriteDic(dir, TailDics()[0], kTailNodeBytes, ClearTAILDic);
}
int UpdatePTailDic(const char* dir) {
  return RewriteDic(dir, TailDics()[1], kTailNodeBytes, ClearTAILDic);
}
int UpdateBTailDic(const char* dir) {
  return RewriteDic(dir, TailDics()[2], kTailNodeBytes, ClearTAILDic);
}
int UpdateNTailConDic(const char* dir) {
  return RewriteCon(dir, TailDics()[0], ClearTAILDic);
}
int UpdatePTailConDic(const char* dir) {
  return RewriteCon(dir, TailDics()[1], ClearTAILDic);
}
int UpdateBTailConDic(const char* dir) {
  return RewriteCon(dir, TailDics()[2], ClearTAILDic);
}
int UpdateCNDic(const char* dir) {
  return RewriteDic(dir, CompoundNounDic(), kTailNodeBytes, ClearCNDic);
}
int UpdateCNDicCON(const char* dir) {
  return RewriteCon(dir, CompoundNounDic(), ClearCNDic);
}

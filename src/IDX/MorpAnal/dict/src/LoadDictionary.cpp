#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"
#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "IDX/MorpAnal/util-lib/Memory.h"
#include "IDX/MorpAnal/util-lib/UTIL_File.h"
#include "IDX/MorpAnal/dict/src/UserDic.h"

namespace {

// The nine segments in the order the load attaches them: the dictionaries'
// lock is taken once for all of them, looking at each once.
constexpr int kSegmentsInLoadOrder[] = {
    SHMKEY_MAINDIC,  SHMKEY_NTAILDIC, SHMKEY_NTAILCON,
    SHMKEY_PTAILDIC, SHMKEY_PTAILCON, SHMKEY_BTAILDIC,
    SHMKEY_BTAILCON, SHMKEY_CNDIC,    SHMKEY_CNCON};

// The main dictionary into the segment under 0x30. The lock is made here,
// once the file is there, and serves the rest of the load.
DicStatus LoadMainDic(DictionaryStore& store, const char* dir,
                      std::optional<DicShmLock>& lock) {
  const DicPath path(dir, "DICMAIN.DIC");
  DicFile file = OpenDicFile(path.c_str());
  if (!file) return MissingDicFile(path.str(), 1);
  lock.emplace(dir);
  switch (LoadMainDicWith(store, file.get(), dir, *lock, kSegmentsInLoadOrder,
                          GetShMem)) {
    case kDicLoaded:
      return kDicStatusLoaded;
    case kDicNotRead:
    case kDicLockBusy:
      return kDicStatusNotLoaded;
    case kDicAttachFailed:
      return DicFatal(1);
    case kDicReadFailed:
      ClearDic(store);
      return kDicStatusNotLoaded;
    case kDicCorrupt:
      ClearDic(store);
      [[fallthrough]];
    case kDicBadHeader:
    case kDicUnavailable:
    case kDicNeedsFill:
      std::fputs(kCheckVersion, stdout);
      std::fflush(stdout);
      return kDicStatusNotLoaded;
  }
  return kDicStatusNotLoaded;
}

struct PrivateDic {
  const char* file;   // "DICJOSA.DIC"
  const char* tag;    // "DICJOSA", named in the limit message
  const char* label;  // "JDic_Header"; nullptr: the short limit message
  DicHeaderArray DictionaryStore::*header;
  DicRootArray DictionaryStore::*roots;
};

// The lines of a particle, ending or auxiliary bucket over the limit.
DicStatus OversizedBucket(const PrivateDic& dic, int bucket, uint32_t size) {
  std::string text;
  if (dic.label != nullptr) {
    text = std::string(dic.label) + "[" + std::to_string(bucket) +
           "].size:" + std::to_string(size) + "\n" + "the limit value of " +
           dic.label + "[].size is " + std::to_string(kPrivateBucketMax);
  }
  text += std::string("Error:[") + dic.tag + "]  " + kCheckVersion;
  std::fwrite(text.data(), 1, text.size(), stdout);
  return DicFatal(1);
}

DicStatus CorruptPrivateDic() {
  std::fputs(kCheckVersion, stdout);
  return DicFatal(1);
}

// A particle, ending or auxiliary dictionary into one private block per
// bucket (its nodes and 16 spare bytes).
DicStatus ReadPrivateDic(DictionaryStore& store, std::FILE* fp,
                         const PrivateDic& dic) {
  DicHeaderArray& header = store.*dic.header;
  DicRootArray& roots = store.*dic.roots;
  uint32_t total = 0;
  DicLoadResult read =
      ReadCheckedDicHeader(store, fp, header, kDicNodeBytes, total);
  if (read == kDicNotRead) return kDicStatusNotLoaded;
  if (read != kDicLoaded) return CorruptPrivateDic();
  for (int b = 0; b < kDicBuckets; ++b) {
    uint32_t size = header[b].size;
    if (size == 0) continue;
    if (size > kPrivateBucketMax) return OversizedBucket(dic, b, size);
    auto* block = static_cast<unsigned char*>(
        MemoryCreate(size + 16, UTIL_REPORT_ON_FAIL));
    if (block == nullptr) return DicFatal(1);
    NoteDicTableWritten(store, &roots);
    roots[b] = block;
    if (!ReadBucket(fp, header[b].start, size, block)) {
      ClearDic(store);
      return kDicStatusNotLoaded;
    }
    if (!CheckDicNodes(block, header[b].items)) return CorruptPrivateDic();
  }
  return kDicStatusLoaded;
}

// A private dictionary's buckets, read for a check a window of the file at
// a time: they lie one after another in the file, so one read serves many.
class BucketWindow {
 public:
  explicit BucketWindow(std::FILE* fp) : fp_(fp) {}
  // The size bytes at start (size at most kPrivateBucketMax), zeros past the
  // end of the file, as ReadBucket gives them; nullptr when a read fails.
  const unsigned char* At(uint32_t start, uint32_t size) {
    const uint64_t end = uint64_t{start} + size;
    if (!filled_ || start < begin_ || end > begin_ + sizeof bytes_) {
      const long got = UTIL_FileReadAt(fp_, start, bytes_, sizeof bytes_);
      if (got < 0) return nullptr;
      std::memset(bytes_ + got, 0, sizeof bytes_ - static_cast<std::size_t>(got));
      begin_ = start;
      filled_ = true;
    }
    return bytes_ + (start - begin_);
  }

 private:
  static_assert(kPrivateBucketMax <= 4096);
  std::FILE* fp_;
  uint64_t begin_ = 0;
  bool filled_ = false;
  unsigned char bytes_[4096];
};

// ReadPrivateDic's verdict, and its lines, without keeping what it reads:
// the header and the buckets pass through buffers on the stack, in one pass
// over the header, and no block is allocated (PrepareDicTables reads the
// dictionary). As there, a header unsound anywhere outweighs what its
// buckets hold, and the first bucket found wrong gives the verdict.
DicStatus CheckPrivateDic(DictionaryStore& store, std::FILE* fp,
                          const PrivateDic& dic) {
  const long length = UTIL_FileLength(fp);
  DicHeaderCheck check(kDicNodeBytes,
                       length < 0 ? 0 : static_cast<uint64_t>(length));
  enum class Wrong { kNothing, kOversized, kReadFailed, kCorrupt };
  Wrong wrong = Wrong::kNothing;
  int wrong_bucket = 0;
  uint32_t wrong_size = 0;
  BucketWindow window(fp);
  const bool whole = ForEachDicHeader(fp, [&](int b, const DIC_HEADER& h) {
    check.Add(h);
    // A record whose size and node count disagree makes the header unsound:
    // its nodes are not looked at.
    if (wrong != Wrong::kNothing || h.size == 0 ||
        uint64_t{h.items} * kDicNodeBytes != h.size)
      return true;
    if (h.size > kPrivateBucketMax) {
      wrong = Wrong::kOversized;
      wrong_bucket = b;
      wrong_size = h.size;
    } else if (const unsigned char* nodes = window.At(h.start, h.size);
               nodes == nullptr) {
      wrong = Wrong::kReadFailed;
    } else if (!CheckDicNodes(nodes, h.items)) {
      wrong = Wrong::kCorrupt;
    }
    return true;
  });
  if (!whole) return kDicStatusNotLoaded;
  uint32_t total = 0;
  if (length < 0 || !check.Finish(total)) return CorruptPrivateDic();
  switch (wrong) {
    case Wrong::kNothing: return kDicStatusLoaded;
    case Wrong::kOversized: return OversizedBucket(dic, wrong_bucket, wrong_size);
    case Wrong::kReadFailed:
      ClearDic(store);
      return kDicStatusNotLoaded;
    case Wrong::kCorrupt: break;
  }
  return CorruptPrivateDic();
}

constexpr PrivateDic kPrivates[] = {
    {"DICJOSA.DIC", "DICJOSA", "JDic_Header", &DictionaryStore::JDic_Header,
     &DictionaryStore::JDic_Roots},
    {"DICEOMI.DIC", "DICEOMI", "EDic_Header", &DictionaryStore::EDic_Header,
     &DictionaryStore::EDic_Roots},
    {"DICBOJO.DIC", "DICBOJO", nullptr, &DictionaryStore::BDic_Header,
     &DictionaryStore::BDic_Roots},
};

// The particle, ending and auxiliary dictionaries of dir, read, or only
// checked when the store defers them (the reading is then
// PrepareDicTables's).
DicStatus LoadPrivateDics(DictionaryStore& store, const char* dir,
                          bool check_only) {
  for (const PrivateDic& dic : kPrivates) {
    const DicPath path(dir, dic.file);
    DicFile file = OpenDicFile(path.c_str());
    if (!file) return MissingDicFile(path.str(), 1);
    DicStatus s = check_only ? CheckPrivateDic(store, file.get(), dic)
                             : ReadPrivateDic(store, file.get(), dic);
    if (!s.loaded) return s;
  }
  store.privates_deferred = check_only;
  return kDicStatusLoaded;
}

// The user dictionary, or when the store defers it a look at whether there
// is one to read (with the line OpenDicFile says of one that is no regular
// file). Its absence is no failure; a word it could not take is.
DicStatus LoadOrDeferUserDic(DictionaryStore& store, const char* dir) {
  if (!store.defer_tables)
    return LoadUserDic(store, dir) < 0 ? DicFatal(1) : kDicStatusLoaded;
  const DicPath path(dir, "USERDIC.DIC");
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return kDicStatusLoaded;
  // Anything but a regular file is opened as a load opens it, which says
  // the line for one it could open and reads nothing.
  if (!S_ISREG(st.st_mode))
    OpenDicFile(path.c_str());
  else
    store.user_deferred = true;
  return kDicStatusLoaded;
}

}  // namespace

DicStatus LoadDictionary(DictionaryStore& store, const char* dir) {
  ForgetDicShmLockBusy();
  if (!DicDirFits(dir)) return kDicStatusNotLoaded;
  // The shared dictionaries are had under the dictionaries' lock, one
  // taking of it for all nine segments; the private ones need none (they are
  // this process's own) but are read in the order of the files' checks.
  std::optional<DicShmLock> lock;
  if (DicStatus s = LoadMainDic(store, dir, lock); !s.loaded) return s;
  if (store.defer_tables) SetDeferredDir(store, dir);
  if (DicStatus s = LoadPrivateDics(store, dir, store.defer_tables); !s.loaded)
    return s;
  InitTAILDicHeader(store);
  // A missing file leaves what is attached until ClearDic; a failed read
  // releases the whole group.
  if (DicStatus s = LoadSharedDics(store, dir, *lock, kSegmentsInLoadOrder,
                                   TailDics(), ClearTAILDic);
      !s.loaded)
    return s;
  if (DicStatus s =
          LoadSharedDics(store, dir, *lock, kSegmentsInLoadOrder,
                         std::span(&CompoundNounDic(), 1), ClearCNDic);
      !s.loaded)
    return s;
  return LoadOrDeferUserDic(store, dir);
}

DicStatus LoadDeferredPrivateDics(DictionaryStore& store) {
  const char* dir = store.deferred_dir.data();
  if (store.privates_deferred) {
    store.privates_deferred = false;
    if (DicStatus s = LoadPrivateDics(store, dir, false); !s.loaded) return s;
  }
  if (store.user_deferred) {
    store.user_deferred = false;
    if (LoadUserDic(store, dir) < 0) return DicFatal(1);
  }
  return kDicStatusLoaded;
}

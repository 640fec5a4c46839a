#include <cstdio>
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
DicStatus LoadPrivateDic(DictionaryStore& store, const char* dir,
                         const PrivateDic& dic) {
  const DicPath path(dir, dic.file);
  DicFile file = OpenDicFile(path.c_str());
  if (!file) return MissingDicFile(path.str(), 1);
  DicHeaderArray& header = store.*dic.header;
  DicRootArray& roots = store.*dic.roots;
  uint32_t total = 0;
  DicLoadResult read =
      ReadCheckedDicHeader(store, file.get(), header, kDicNodeBytes, total);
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
    if (!ReadBucket(file.get(), header[b].start, size, block)) {
      ClearDic(store);
      return kDicStatusNotLoaded;
    }
    if (!CheckDicNodes(block, header[b].items)) return CorruptPrivateDic();
  }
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
  static constexpr PrivateDic kPrivates[] = {
      {"DICJOSA.DIC", "DICJOSA", "JDic_Header", &DictionaryStore::JDic_Header,
       &DictionaryStore::JDic_Roots},
      {"DICEOMI.DIC", "DICEOMI", "EDic_Header", &DictionaryStore::EDic_Header,
       &DictionaryStore::EDic_Roots},
      {"DICBOJO.DIC", "DICBOJO", nullptr, &DictionaryStore::BDic_Header,
       &DictionaryStore::BDic_Roots},
  };
  for (const PrivateDic& dic : kPrivates)
    if (DicStatus s = LoadPrivateDic(store, dir, dic); !s.loaded) return s;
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
  // Its absence is no failure; a word it could not take is.
  if (LoadUserDic(store, dir) < 0) return DicFatal(1);
  return kDicStatusLoaded;
}

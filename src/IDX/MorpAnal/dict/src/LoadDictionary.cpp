#include <cstdio>
#include <string>

#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"
#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "IDX/MorpAnal/util-lib/Memory.h"
#include "IDX/MorpAnal/util-lib/UTIL_File.h"
#include "IDX/MorpAnal/dict/src/UserDic.h"

namespace {

// The main dictionary into the segment under 0x30.
DicStatus LoadMainDic(DictionaryStore& store, const std::string& dir) {
  std::string path = dir + "/DICMAIN.DIC";
  DicFile file = OpenDicFile(path);
  if (!file) return MissingDicFile(path, 1);
  switch (LoadMainDicWith(store, file.get(), dir, GetShMem)) {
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
DicStatus LoadPrivateDic(DictionaryStore& store, const std::string& dir,
                         const PrivateDic& dic) {
  std::string path = dir + "/" + dic.file;
  DicFile file = OpenDicFile(path);
  if (!file) return MissingDicFile(path, 1);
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
  // The shared dictionaries are had under the dictionaries' lock, the
  // private ones outside it: they are this process's own.
  if (DicStatus s = LoadMainDic(store, dir); !s.loaded) return s;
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
  if (DicStatus s = LoadTAILDic(store, dir); !s.loaded) return s;
  if (DicStatus s = LoadCNDic(store, dir); !s.loaded) return s;
  // Its absence is no failure; a word it could not take is.
  if (LoadUserDic(store, dir) < 0) return DicFatal(1);
  return kDicStatusLoaded;
}

#include <cstdio>
#include <string>

#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"
#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "IDX/MorpAnal/util-lib/Memory.h"
#include "IDX/MorpAnal/util-lib/UTIL_Exit.h"
#include "IDX/MorpAnal/util-lib/UTIL_File.h"
#include "IDX/MorpAnal/dict/src/UserDic.h"

namespace {

// The main dictionary into the segment under 0x30.
int LoadMainDic(const std::string& dir) {
  std::string path = dir + "/DICMAIN.DIC";
  DicFile file = OpenDicFile(path);
  if (!file) MissingDicFile(path, 1);
  switch (LoadMainDicWith(file.get(), dir, GetShMem)) {
    case kDicLoaded:
      return 1;
    case kDicNotRead:
    case kDicLockBusy:
      return 0;
    case kDicReadFailed:
      ClearDic();
      return 0;
    case kDicCorrupt:
      ClearDic();
      [[fallthrough]];
    case kDicBadHeader:
    case kDicUnavailable:
    case kDicNeedsFill:
      std::fputs(kCheckVersion, stdout);
      std::fflush(stdout);
      return 0;
  }
  return 0;
}

struct PrivateDic {
  const char* file;   // "DICJOSA.DIC"
  const char* tag;    // "DICJOSA", named in the limit message
  const char* label;  // "JDic_Header"; nullptr: the short limit message
  DicHeaderArray* header;
  DicRootArray* roots;
};

[[noreturn]] void OversizedBucket(const PrivateDic& dic, int bucket,
                                  uint32_t size) {
  std::string text;
  if (dic.label != nullptr) {
    text = std::string(dic.label) + "[" + std::to_string(bucket) +
           "].size:" + std::to_string(size) + "\n" + "the limit value of " +
           dic.label + "[].size is " + std::to_string(kPrivateBucketMax);
  }
  text += std::string("Error:[") + dic.tag + "]  " + kCheckVersion;
  UTIL_Exit(1, text);
}

// A particle, ending or auxiliary dictionary into one private block per
// bucket (its nodes and 16 spare bytes).
int LoadPrivateDic(const std::string& dir, const PrivateDic& dic) {
  std::string path = dir + "/" + dic.file;
  DicFile file = OpenDicFile(path);
  if (!file) MissingDicFile(path, 1);
  DicHeaderArray& header = *dic.header;
  uint32_t total = 0;
  DicLoadResult read =
      ReadCheckedDicHeader(file.get(), header, kDicNodeBytes, total);
  if (read == kDicNotRead) return 0;
  if (read != kDicLoaded) UTIL_Exit(1, kCheckVersion);
  for (int b = 0; b < kDicBuckets; ++b) {
    uint32_t size = header[b].size;
    if (size == 0) continue;
    if (size > kPrivateBucketMax) OversizedBucket(dic, b, size);
    auto* block =
        static_cast<unsigned char*>(MemoryCreate(size + 16, UTIL_EXIT_ON_FAIL));
    NoteDicTableWritten(dic.roots);
    (*dic.roots)[b] = block;
    if (!ReadBucket(file.get(), header[b].start, size, block)) {
      ClearDic();
      return 0;
    }
    if (!CheckDicNodes(block, header[b].items)) UTIL_Exit(1, kCheckVersion);
  }
  return 1;
}

}  // namespace

int LoadDictionary(const char* dir) {
  ForgetDicShmLockBusy();
  if (!DicDirFits(dir)) return 0;
  // The shared dictionaries are had under the dictionaries' lock, the
  // private ones outside it: they are this process's own.
  if (LoadMainDic(dir) != 1) return 0;
  const PrivateDic privates[] = {
      {"DICJOSA.DIC", "DICJOSA", "JDic_Header", &JDic_Header, &JDic_Roots},
      {"DICEOMI.DIC", "DICEOMI", "EDic_Header", &EDic_Header, &EDic_Roots},
      {"DICBOJO.DIC", "DICBOJO", nullptr, &BDic_Header, &BDic_Roots},
  };
  for (const PrivateDic& dic : privates)
    if (LoadPrivateDic(dir, dic) != 1) return 0;
  InitTAILDicHeader();
  if (LoadTAILDic(dir) != 1) return 0;
  if (LoadCNDic(dir) != 1) return 0;
  LoadUserDic(dir);
  return 1;
}

/*
 * Lists the three tail dictionaries in one constant table and loads them as a group.
 * LoadDictionary hands the same table to LoadSharedDics, but under the lock it already holds.
 */
#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"
#include "IDX/MorpAnal/dict/src/GetShMem.h"

// The table has static storage, so the reference and a span made from it stay valid after the
// call.
const std::array<SharedDic, 3>& TailDics() {
  using S = DictionaryStore;
  static constexpr std::array<SharedDic, 3> kTails = {{
      {"DICNTAIL", SHMKEY_NTAILDIC, SHMKEY_NTAILCON, &S::NTAILDic_Header,
       &S::NTAILDic_Roots, &S::sh_NTAILDIC_ptr, &S::sh_NTAILDIC_Cons_ptr,
       &S::NTAILDic_Cons, &S::NTAILDic_ConsLen},
      {"DICPTAIL", SHMKEY_PTAILDIC, SHMKEY_PTAILCON, &S::PTAILDic_Header,
       &S::PTAILDic_Roots, &S::sh_PTAILDIC_ptr, &S::sh_PTAILDIC_Cons_ptr,
       &S::PTAILDic_Cons, &S::PTAILDic_ConsLen},
      {"DICBTAIL", SHMKEY_BTAILDIC, SHMKEY_BTAILCON, &S::BTAILDic_Header,
       &S::BTAILDic_Roots, &S::sh_BTAILDIC_ptr, &S::sh_BTAILDIC_Cons_ptr,
       &S::BTAILDic_Cons, &S::BTAILDic_ConsLen},
  }};
  return kTails;
}

// Refuses a directory that does not fit before a lock is made for it.
DicStatus LoadTAILDic(DictionaryStore& store, const char* dir) {
  if (!DicDirFits(dir)) return kDicStatusNotLoaded;
  // A missing file leaves what is attached until ClearDic; a failed read
  // releases the whole tail group.
  DicShmLock lock(dir);
  return LoadSharedDics(store, dir, lock, SegmentKeys(TailDics()), TailDics(),
                        ClearTAILDic);
}

/*
 * Describes the compound-noun dictionary in one constant row, which LoadDictionary also uses, and
 * loads that dictionary alone.
 */
#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"
#include "IDX/MorpAnal/dict/src/GetShMem.h"

const SharedDic& CompoundNounDic() {
  using S = DictionaryStore;
  static constexpr SharedDic kCompoundNouns = {
      "DICCN",      SHMKEY_CNDIC,      SHMKEY_CNCON,     &S::CNDic_Header,
      &S::CNDic_Roots, &S::sh_CNDIC_ptr, &S::sh_CNDICCON_ptr, &S::CNDic_Cons,
      &S::CNDic_ConsLen};
  return kCompoundNouns;
}

DicStatus LoadCNDic(DictionaryStore& store, const char* dir) {
  if (!DicDirFits(dir)) return kDicStatusNotLoaded;
  const std::span<const SharedDic> dics(&CompoundNounDic(), 1);
  // Built only after the directory check; it stays in scope until the load has returned.
  DicShmLock lock(dir);
  return LoadSharedDics(store, dir, lock, SegmentKeys(dics), dics, ClearCNDic);
}

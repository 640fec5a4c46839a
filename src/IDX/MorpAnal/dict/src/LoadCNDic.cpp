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
  return LoadSharedDics(store, dir, std::span(&CompoundNounDic(), 1),
                        ClearCNDic);
}

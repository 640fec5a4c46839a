#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"
#include "IDX/MorpAnal/dict/src/GetShMem.h"

const SharedDic& CompoundNounDic() {
  static const SharedDic cn = {"DICCN", SHMKEY_CNDIC, SHMKEY_CNCON,
                               &CNDic_Header, &CNDic_Roots, &sh_CNDIC_ptr,
                               &sh_CNDICCON_ptr, &CNDic_Cons, &CNDic_ConsLen};
  return cn;
}

int LoadCNDic(const char* dir) {
  if (!DicDirFits(dir)) return 0;
  return LoadSharedDics(dir, std::span(&CompoundNounDic(), 1), ClearCNDic);
}

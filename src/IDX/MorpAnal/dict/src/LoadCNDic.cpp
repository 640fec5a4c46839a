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
  DicShmLock lock(dir);
  int loaded = LoadSharedDic(dir, CompoundNounDic());
  if (loaded < 0) ClearCNDic();
  return loaded == 1 ? 1 : 0;
}

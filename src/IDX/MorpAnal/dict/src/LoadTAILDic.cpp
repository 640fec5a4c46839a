#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"
#include "IDX/MorpAnal/dict/src/GetShMem.h"

const std::array<SharedDic, 3>& TailDics() {
  // Built on first use: the tables it points at are bound before main.
  static const std::array<SharedDic, 3> tails = {{
      {"DICNTAIL", SHMKEY_NTAILDIC, SHMKEY_NTAILCON, &NTAILDic_Header,
       &NTAILDic_Roots, &sh_NTAILDIC_ptr, &sh_NTAILDIC_Cons_ptr,
       &NTAILDic_Cons, &NTAILDic_ConsLen},
      {"DICPTAIL", SHMKEY_PTAILDIC, SHMKEY_PTAILCON, &PTAILDic_Header,
       &PTAILDic_Roots, &sh_PTAILDIC_ptr, &sh_PTAILDIC_Cons_ptr,
       &PTAILDic_Cons, &PTAILDic_ConsLen},
      {"DICBTAIL", SHMKEY_BTAILDIC, SHMKEY_BTAILCON, &BTAILDic_Header,
       &BTAILDic_Roots, &sh_BTAILDIC_ptr, &sh_BTAILDIC_Cons_ptr,
       &BTAILDic_Cons, &BTAILDic_ConsLen},
  }};
  return tails;
}

int LoadTAILDic(const char* dir) {
  if (!DicDirFits(dir)) return 0;
  // A missing file leaves what is attached until ClearDic; a failed read
  // releases the whole tail group.
  return LoadSharedDics(dir, TailDics(), ClearTAILDic);
}

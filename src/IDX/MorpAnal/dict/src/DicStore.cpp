#include "DicStore.h"

#include "GetShMem.h"
#include "Memory.h"
#include "UserDic.h"

DicHeaderArray Dic_Header, JDic_Header, EDic_Header, BDic_Header;
DicRootArray Dic_Roots, JDic_Roots, EDic_Roots, BDic_Roots;
DicHeaderArray NTAILDic_Header, PTAILDic_Header, BTAILDic_Header;
DicRootArray NTAILDic_Roots, PTAILDic_Roots, BTAILDic_Roots;
DicHeaderArray CNDic_Header;
DicRootArray CNDic_Roots;

unsigned char* sh_MAINDIC_ptr = nullptr;
unsigned char* sh_NTAILDIC_ptr = nullptr;
unsigned char* sh_PTAILDIC_ptr = nullptr;
unsigned char* sh_BTAILDIC_ptr = nullptr;
unsigned char* sh_NTAILDIC_Cons_ptr = nullptr;
unsigned char* sh_PTAILDIC_Cons_ptr = nullptr;
unsigned char* sh_BTAILDIC_Cons_ptr = nullptr;
unsigned char* sh_CNDIC_ptr = nullptr;
unsigned char* sh_CNDICCON_ptr = nullptr;

const unsigned char* NTAILDic_Cons = nullptr;
const unsigned char* PTAILDic_Cons = nullptr;
const unsigned char* BTAILDic_Cons = nullptr;
const unsigned char* CNDic_Cons = nullptr;
uint32_t NTAILDic_ConsLen = 0, PTAILDic_ConsLen = 0, BTAILDic_ConsLen = 0,
         CNDic_ConsLen = 0;

void (*DicFatalLogHook)(const char* line) = nullptr;

namespace {

void Zero(DicHeaderArray& header, DicRootArray& roots) {
  header.fill(DIC_HEADER{});
  roots.fill(nullptr);
}

void FreeBlocks(DicRootArray& roots) {
  for (unsigned char*& root : roots) {
    MemoryDestroy(root);
    root = nullptr;
  }
}

}  // namespace

void InitCNDicHeader() { Zero(CNDic_Header, CNDic_Roots); }

void InitDicHeader() {
  Zero(Dic_Header, Dic_Roots);
  Zero(JDic_Header, JDic_Roots);
  Zero(EDic_Header, EDic_Roots);
  Zero(BDic_Header, BDic_Roots);
  InitCNDicHeader();
  InitUserDicHeader();
}

void InitTAILDicHeader() {
  Zero(NTAILDic_Header, NTAILDic_Roots);
  Zero(PTAILDic_Header, PTAILDic_Roots);
  Zero(BTAILDic_Header, BTAILDic_Roots);
}

void ClearCNDic() {
  ClearShMem(&sh_CNDIC_ptr);
  ClearShMem(&sh_CNDICCON_ptr);
  CNDic_Roots.fill(nullptr);
  CNDic_Cons = nullptr;
  CNDic_ConsLen = 0;
}

void ClearTAILDic() {
  ClearShMem(&sh_NTAILDIC_ptr);
  ClearShMem(&sh_PTAILDIC_ptr);
  ClearShMem(&sh_BTAILDIC_ptr);
  ClearShMem(&sh_NTAILDIC_Cons_ptr);
  ClearShMem(&sh_PTAILDIC_Cons_ptr);
  ClearShMem(&sh_BTAILDIC_Cons_ptr);
  NTAILDic_Roots.fill(nullptr);
  PTAILDic_Roots.fill(nullptr);
  BTAILDic_Roots.fill(nullptr);
  NTAILDic_Cons = PTAILDic_Cons = BTAILDic_Cons = nullptr;
  NTAILDic_ConsLen = PTAILDic_ConsLen = BTAILDic_ConsLen = 0;
}

int ClearDic() {
  ClearShMem(&sh_MAINDIC_ptr);
  Dic_Roots.fill(nullptr);
  FreeBlocks(JDic_Roots);
  FreeBlocks(EDic_Roots);
  FreeBlocks(BDic_Roots);
  ClearCNDic();
  ClearTAILDic();
  return 1;
}

// The dictionary checker's file side: the main, tail and compound-noun
// dictionaries read again into private memory, one zero-filled block per
// non-empty bucket (the bucket's bytes and spare room) and each content text
// whole with a terminating NUL. Loaders return 1 or 0; a missing main
// dictionary or a failed allocation ends the process with status 1.
// Process-global state, one thread.
#ifndef TARVINO_DICTOOLS_BIDIC_H_
#define TARVINO_DICTOOLS_BIDIC_H_

#include <cstdint>

#include "IDX/MorpAnal/dict/src/DicStore.h"

extern DicHeaderArray Bi_Dic_Header;
extern DicRootArray Bi_Dic_Roots;
extern DicHeaderArray BiDic_NTAILDic_Header, BiDic_PTAILDic_Header,
    BiDic_BTAILDic_Header, BiDic_CNDic_Header;
extern DicRootArray BiDic_NTAILDic_Roots, BiDic_PTAILDic_Roots,
    BiDic_BTAILDic_Roots, BiDic_CNDic_Roots;
extern unsigned char *BiDic_NTAILDic_Cons, *BiDic_PTAILDic_Cons,
    *BiDic_BTAILDic_Cons, *BiDic_CNDic_Cons;
// Bytes of each content file (its block holds one more, the NUL).
extern uint32_t BiDic_NTAILDic_ConsLen, BiDic_PTAILDic_ConsLen,
    BiDic_BTAILDic_ConsLen, BiDic_CNDic_ConsLen;

void BiDic_InitDicHeader();
void BiDic_InitTAILDicHeader();
void BiDic_InitCNDicHeader();
int BiDic_LoadDictionary(const char* dir);
int BiDic_LoadTAILDic(const char* dir);
int BiDic_LoadCNDic(const char* dir);
// Each frees its blocks and returns 1; a second call frees nothing twice.
int BiDic_ClearDic();
int BiDic_ClearTAILDic();
int BiDic_ClearCNDic();

// BiDic_InitDicHeader and BiDic_LoadDictionary; a failure is reported.
int Load_BinaryFileDic(const char* dir);

#endif  // TARVINO_DICTOOLS_BIDIC_H_

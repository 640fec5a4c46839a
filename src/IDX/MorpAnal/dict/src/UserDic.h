// The user dictionary: words of the optional text file "USERDIC.DIC" of the
// dictionary directory, inserted with code 39 into a private trie (one
// growable block of encoded DIC_NODE records per bucket). Process-wide like
// the other dictionaries (DicStore.h): loaded once per process and kept
// until it ends, only read by the analysis; loading is not reentrant. Growth failures end the
// process (status 1).
#ifndef TARVINO_IDX_USERDIC_H_
#define TARVINO_IDX_USERDIC_H_

#include <cstdint>

#include "IDX/MorpAnal/dict/src/AnalysisCodes.h"
#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/dict/src/HANGUL.h"

extern DicHeaderArray& UserDic_Header;  // size and items per bucket
extern DicRootArray& UserDic_Roots;     // the bucket's block, or nullptr
extern int isDicExist;                 // 1 when "USERDIC.DIC" was loaded

constexpr int kUserWordCode = kProperNounCode;

// Frees any earlier trie and zeroes every header and root.
void InitUserDicHeader();
// 1 after reading "USERDIC.DIC" (sets isDicExist), 0 when it cannot be opened.
int LoadUserDic(const char* dir);
// 1 when the word is in the trie afterwards, 0 when it does not convert.
int UD_InsertWord(const char* word, int code);
int UD_InsertWordInTrieDic(const HANGUL* units, int count, int bucket,
                           int code);
// Appends units as a chain of single-node groups, the last carrying code;
// returns the index of the chain's first node.
uint32_t UD_InsertStrInTrieEnd(const HANGUL* units, int count, int bucket,
                               int code);
// Inserts a node for unit at p, moving the nodes from p on up by one.
void UD_InsertCharInTrieMiddle(HANGUL unit, int bucket, uint32_t p);

#endif  // TARVINO_IDX_USERDIC_H_

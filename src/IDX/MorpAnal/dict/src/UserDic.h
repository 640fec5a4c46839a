// The user dictionary: words of the optional text file "USERDIC.DIC" of the
// dictionary directory, inserted with code 39 into a private trie of a
// DictionaryStore (one growable block of encoded DIC_NODE records per
// bucket: UserDic_Header, UserDic_Roots; isDicExist once loaded). Loaded
// with the store and kept until the process ends, then only read; loading
// wants the store to itself. A block that cannot grow is reported, never
// the end of the process: the insert fails and the load says so.
#ifndef TARVINO_IDX_USERDIC_H_
#define TARVINO_IDX_USERDIC_H_

#include <cstdint>

#include "IDX/MorpAnal/dict/src/AnalysisCodes.h"
#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/dict/src/HANGUL.h"

constexpr int kUserWordCode = kProperNounCode;

// Frees any earlier trie and zeroes every header and root.
void InitUserDicHeader(DictionaryStore& store);
// 1 after reading "USERDIC.DIC" (sets isDicExist), 0 when it cannot be
// opened, -1 when a word could not be taken for want of memory (the
// allocation message is written; a store missing words must not be
// searched: the load is fatal with status 1).
int LoadUserDic(DictionaryStore& store, const char* dir);
// 1 when the word is in the trie afterwards, 0 when it does not convert, -1
// when a block could not grow (the trie is as it was).
int UD_InsertWord(DictionaryStore& store, const char* word, int code);
int UD_InsertWordInTrieDic(DictionaryStore& store, const HANGUL* units,
                           int count, int bucket, int code);

#endif  // TARVINO_IDX_USERDIC_H_

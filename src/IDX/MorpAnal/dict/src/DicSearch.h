// Prefix searches of the main, user, particle, ending and auxiliary
// dictionaries: which entries are a prefix of a run of Johab units, with which
// word-class codes. Each search fills the caller's result array in order of
// increasing match length and stops at its capacity (kMaxDicResults,
// kMaxJeDicResults); no scan ever leaves its bucket. They only read the
// store they are given (DicStore.h, UserDic.h), which must have its tables
// prepared: any number of threads may search one store at once.
#ifndef TARVINO_IDX_DICSEARCH_H_
#define TARVINO_IDX_DICSEARCH_H_

#include <cstdint>

#include "IDX/MorpAnal/dict/src/HANGUL.h"

struct DictionaryStore;

// Codes of one main or user dictionary entry: one single code, or the group of
// its noun codes (30-41, 90-94). At most 19 codes, NUL-terminated.
struct DIC_RESULT {
  std::uint16_t len = 0;   // units matched
  std::uint16_t jong = 0;  // 1: the last unit matched without its final
  std::uint8_t info[20] = {};
};

// One code of a particle, ending or auxiliary entry.
struct JEDIC_RESULT {
  std::uint16_t len = 0;
  std::uint16_t jong = 0;
  std::uint8_t info = 0;
};

constexpr int kMaxDicResults = 100;
constexpr int kMaxJeDicResults = 128;
constexpr int kMaxGroupCodes = 19;

// Results go to res[0..kMaxDicResults-1]; *count is reset first. Non-zero
// when at least one entry matched.
int SearchDic(const DictionaryStore& s, const HANGUL* w, int n, int bucket,
              DIC_RESULT* res, std::uint16_t* count);
// As SearchDic, adding after the *count results already there.
int SearchWordInTrieDic(const DictionaryStore& s, const HANGUL* w, int n,
                        int bucket, DIC_RESULT* res, std::uint16_t* count);
// The same search over the user dictionary; 0 when none was loaded.
int SearchUserDic(const DictionaryStore& s, const HANGUL* w, int n, int bucket,
                  DIC_RESULT* res, std::uint16_t* count);
int UD_SearchWordInTrieDic(const DictionaryStore& s, const HANGUL* w, int n,
                           int bucket, DIC_RESULT* res, std::uint16_t* count);

// Prefix searches of the particle, ending and auxiliary tries, into
// res[0..kMaxJeDicResults-1] after the *count already there.
int SearchJosaInTrieDic(const DictionaryStore& s, const HANGUL* w, int n,
                        int bucket, JEDIC_RESULT* res, std::uint16_t* count);
int SearchEomiInTrieDic(const DictionaryStore& s, const HANGUL* w, int n,
                        int bucket, JEDIC_RESULT* res, std::uint16_t* count);
int SearchBojoInTrieDic(const DictionaryStore& s, const HANGUL* w, int n,
                        int bucket, JEDIC_RESULT* res, std::uint16_t* count);

// Whole-key lookups: the key is h[1..k], or with first_jong_only h[0]'s final
// consonant alone followed by h[1..k]. 1 when the whole key is an entry whose
// longest match keeps its last final (auxiliaries: see SearchBojoDic), else
// 0. h is only read.
int SearchJosaDic(const DictionaryStore& s, const HANGUL* h, int k,
                  int first_jong_only, JEDIC_RESULT* res, std::uint16_t* count);
int SearchEomiDic(const DictionaryStore& s, const HANGUL* h, int k,
                  int first_jong_only, JEDIC_RESULT* res, std::uint16_t* count);
// An auxiliary whose longest match is not code 5 answers whether anything
// matched, whatever its length.
int SearchBojoDic(const DictionaryStore& s, const HANGUL* h, int k,
                  int first_jong_only, JEDIC_RESULT* res, std::uint16_t* count);

// Sibling scans: from node *p of the bucket's group, 1 with *p on the node
// holding unit, else 0 with *p one past the node that ended the group.
int SearchCharInCurrentLevel(const DictionaryStore& s, HANGUL unit, int bucket,
                             std::uint32_t* p);
int UD_SearchCharInCurrentLevel(const DictionaryStore& s, HANGUL unit,
                                int bucket, std::uint32_t* p);
int SearchJosaCharInCurrentLevel(const DictionaryStore& s, HANGUL unit,
                                 int bucket, std::uint32_t* p);
int SearchEomiCharInCurrentLevel(const DictionaryStore& s, HANGUL unit,
                                 int bucket, std::uint32_t* p);
int SearchBojoCharInCurrentLevel(const DictionaryStore& s, HANGUL unit,
                                 int bucket, std::uint32_t* p);

#endif  // TARVINO_IDX_DICSEARCH_H_

// Prefix searches of the tail dictionaries (noun, predicate and boundary
// tails, keyed by the word reversed) and the compound-noun dictionary, and
// the copies of their entries' content texts. Results are content ranges in
// the matching .CON text, shortest match first, at most kMaxTailResults.
// They only read the store they are given, which must have its tables
// prepared: any number of threads may search one store at once.
#ifndef TARVINO_IDX_TAILDICSEARCH_H_
#define TARVINO_IDX_TAILDICSEARCH_H_

#include <cstdint>

#include "IDX/MorpAnal/dict/src/HANGUL.h"

struct DictionaryStore;

struct TAILDIC_RESULT {
  std::uint16_t len = 0;        // units matched
  std::uint32_t InfoStart = 0;  // content range in the .CON text
  std::uint8_t InfoLen = 0;
};
using CNDIC_RESULT = TAILDIC_RESULT;

constexpr int kMaxTailResults = 100;

enum TailMode { kNounTail = 1, kPredicateTail = 2, kBoundaryTail = 3 };

// Bucket -1 gives 0 with *count untouched; otherwise *count is reset and the
// tails of the mode searched (another mode: 0). Boundary pairs count only
// when the longest match covers all n units.
int SearchTAILDic(const DictionaryStore& s, const HANGUL* w, int n, int bucket,
                  TAILDIC_RESULT* res, std::uint16_t* count, int mode);
int SearchWordInTrieDicNTAIL(const DictionaryStore& s, const HANGUL* w, int n,
                             int bucket, TAILDIC_RESULT* res,
                             std::uint16_t* count);
int SearchWordInTrieDicPTAIL(const DictionaryStore& s, const HANGUL* w, int n,
                             int bucket, TAILDIC_RESULT* res,
                             std::uint16_t* count);
int SearchWordInTrieDicBTAIL(const DictionaryStore& s, const HANGUL* w, int n,
                             int bucket, TAILDIC_RESULT* res,
                             std::uint16_t* count);
// *count is reset first.
int SearchCNDic(const DictionaryStore& s, const HANGUL* w, int n, int bucket,
                CNDIC_RESULT* res, std::uint16_t* count);
int SearchWordInTrieDicCN(const DictionaryStore& s, const HANGUL* w, int n,
                          int bucket, CNDIC_RESULT* res, std::uint16_t* count);

// Sibling scans: 1 with *p on the node holding unit, else 0 with *p as given
// (the compound-noun scan: one past the node that ended the group).
int SearchCharInCurrentLevelNTAIL(const DictionaryStore& s, HANGUL unit,
                                  int bucket, std::uint32_t* p);
int SearchCharInCurrentLevelPTAIL(const DictionaryStore& s, HANGUL unit,
                                  int bucket, std::uint32_t* p);
int SearchCharInCurrentLevelBTAIL(const DictionaryStore& s, HANGUL unit,
                                  int bucket, std::uint32_t* p);
int SearchCharInCurrentLevelCN(const DictionaryStore& s, HANGUL unit,
                               int bucket, std::uint32_t* p);

// Copy an entry's content into buf (InfoLen + 1 bytes) and terminate it;
// only bytes inside the loaded text are copied. 1, or 0 for another mode.
int GetTAILContent(const DictionaryStore& s, std::uint32_t InfoStart,
                   std::uint8_t InfoLen, char* buf, int mode);
int GetCNContent(const DictionaryStore& s, std::uint32_t InfoStart,
                 std::uint8_t InfoLen, char* buf);

#endif  // TARVINO_IDX_TAILDICSEARCH_H_

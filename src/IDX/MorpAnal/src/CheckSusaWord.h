// The numeral analysis: a word that begins with a numeral (삼십, 다섯, 두세,
// 몇) is split into the numeral ("SUSA"), an approximate 여 ("PRE_UNIT"), the
// unit noun ("UNIT", with a bound-noun rest of code 30) and what follows,
// which must analyse as what follows a noun. The analyses go to the result
// array passed in (the driver passes the workspace's SusaMorpResult); testing
// what follows leaves word-analysis readings in the workspace's MorpResult.
#ifndef TARVINO_IDX_CHECKSUSAWORD_H_
#define TARVINO_IDX_CHECKSUSAWORD_H_

#include "IDX/MorpAnal/src/AnalysisWorkspace.h"
#include "IDX/MorpAnal/src/MorpRecords.h"

// Sets *sMorpResult_Index to 0, then 1 when it stored numeral analyses there
// (their number in *sMorpResult_Index), else 0. word is the same word as
// KS X 1001 text, two bytes a syllable, NUL-terminated.
int CheckSusaWord(AnalysisWorkspace& ws, const HANGUL* hword, int hword_len, const char* word,
                  tMORP_RESULT* sMorpResult, UWORD* sMorpResult_Index);

// The analysis after SusaSearch found the rows dres[0..dres_idx-1] at the
// start of word: mode 2 for numeral words (result 1), mode 3 for 몇 and 여러
// (result 2). 1 when it stored an analysis, else 0.
int CheckSusa(AnalysisWorkspace& ws, const char* word, const HANGUL* hword, int hword_len, int mode,
              const int* dres, int dres_idx, tMORP_RESULT* sMorpResult,
              UWORD* sMorpResult_Index);

#endif  // TARVINO_IDX_CHECKSUSAWORD_H_

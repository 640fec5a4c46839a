#include "IDX/MorpAnal/src/AnalysisSteps.h"

// Until the tail analysis is built, an unknown word is one noun of unknown
// class: the whole word, appended after the readings already stored.
DWORD KAnalysisUnknownWord(HANGUL* h_word, UWORD h_word_len, ITF_MA_RESULT*) {
  if (MorpResult_Index >= kMaxReadings) return 1;
  tMORP_RESULT& r = MorpResult[MorpResult_Index];
  if (!SetMorpheme(r.MI[0], h_word, h_word_len, "nuk")) return 1;
  r.nMorp = 1;
  ++MorpResult_Index;
  return 1;
}

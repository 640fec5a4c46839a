#include "IDX/MorpAnal/src/AnalysisSteps.h"

// Compound nouns by dictionary are not part of this build yet: no word is
// taken as one.
DWORD CheckCompNounWord(HANGUL*, UWORD, int, tCNMORP_RESULT*, UWORD* CNMorpRes_Index) {
  *CNMorpRes_Index = 0;
  return 0;
}

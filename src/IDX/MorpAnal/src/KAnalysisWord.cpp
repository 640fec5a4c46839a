#include "IDX/MorpAnal/src/AnalysisSteps.h"

// Word analysis over the prefix matches is not part of this build yet: no
// match yields a reading, so every word goes on to the unknown-word analysis.
DWORD KAnalysisWord(HANGUL*, UWORD, DIC_RESULT*, UWORD, DWORD) {
  MorpResult_Index = 0;
  return 0;
}

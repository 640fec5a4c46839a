// The copula 이다 after a noun: 이 and the ending after it, 였 read as 이 +
// 었, and 다 with the 이 dropped after a vowel.
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/WordAnalysisSupport.h"

namespace {

// CheckEomi's answer as the copula's: readings the auxiliary branch recorded
// itself (2) become one the caller counts, so the last of them is taken back
// whole for the caller's count to restore.
DWORD CopulaAnswer(AnalysisWorkspace& ws, DWORD eomi) {
  if (eomi == 2) {
    --ws.MorpResult_Index;
    ws.Morpheme_Index = ws.MorpResult[ws.MorpResult_Index].nMorp;
    return 1;
  }
  return eomi;
}

}  // namespace

DWORD CheckIda(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD jong) {
  if (jong != 0 || h_word_len == 0 || h_word_len >= kMaxWordUnits) return 0;
  const HANGUL next = h_word[1];
  const HANGUL ida = HangulOfSyllable(U'이');
  if (next.cho() == kInitialIeung && next.jung() == kVowelI) {
    // A bare 이 at the end is the subject particle; 이는, the particle too.
    if (next == ida && h_word_len == 1) return 0;
    if (h_word_len >= 2 && h_word[2] == HangulOfSyllable(U'는')) return 0;
    if (!AddMorpheme(ws, &ida, 1, "IDA")) return 0;
    return CopulaAnswer(ws, CheckEomi(ws, h_word + 1, static_cast<UWORD>(h_word_len - 1),
                                  HasFinal(next) ? 1 : 0));
  }
  if (next == HangulOfSyllable(U'였')) {
    HANGUL u[kMaxWordUnits + 1];
    u[0] = ida;
    u[1] = HangulOfSyllable(U'었');
    for (int i = 2; i <= h_word_len; ++i) u[i] = h_word[i];
    if (!AddMorpheme(ws, &ida, 1, "IDA")) return 0;
    return CopulaAnswer(ws, CheckEomi(ws, u, h_word_len, 0));
  }
  if (next == HangulOfSyllable(U'다')) {
    const HANGUL da = HangulOfSyllable(U'다');
    return AddMorpheme(ws, &ida, 1, "IDA") && AddMorpheme(ws, &da, 1, "E13") ? 1 : 0;
  }
  return 0;
}

// Small pieces shared by word analysis and its checks: building the reading
// under construction (MorpResult[MorpResult_Index] of the workspace, next
// morpheme at Morpheme_Index) within the record's capacities, and the unit
// helpers.
#ifndef TARVINO_IDX_WORDANALYSISSUPPORT_H_
#define TARVINO_IDX_WORDANALYSISSUPPORT_H_

#include <string>

#include "IDX/MorpAnal/dict/src/AnalysisCodes.h"
#include "IDX/MorpAnal/dict/src/DicSearch.h"
#include "IDX/MorpAnal/src/AnalysisWorkspace.h"
#include "IDX/MorpAnal/src/MorpRecords.h"

// The unit of a syllable, for the built-in syllable lists.
constexpr std::uint16_t SyllableCode(char32_t c) { return HangulOfSyllable(c).j_code; }

inline bool HasFinal(HANGUL u) { return u.jong() > kNoFinal; }
inline HANGUL WithFinal(HANGUL u, unsigned jong) {
  u.set_jong(jong);
  return u;
}
inline HANGUL WithVowel(HANGUL u, unsigned jung) {
  u.set_jung(jung);
  return u;
}
// The final consonant of u alone (fill initial and vowel).
inline HANGUL LoneFinal(HANGUL u) { return HANGUL::Make(kInitialFill, kVowelFill, u.jong()); }

// Appends a morpheme with one label to the reading under construction;
// false, recording nothing, when it would not fit.
bool AddMorpheme(AnalysisWorkspace& ws, const HANGUL* units, int n, const char* label);
// Counts the reading under construction; false when the table is full.
bool CountReading(AnalysisWorkspace& ws);
// prefix followed by the code of every match of the longest length, the last
// match first, at most kMaxInfoBytes long.
std::string CodeLabel(char prefix, const JEDIC_RESULT* res, int count);
// Undoes what a check that answered 0 added to the reading under
// construction: its morpheme count goes back to saved.
void RestoreReading(AnalysisWorkspace& ws, UWORD saved);

// The noun suffixes (JUBMI); flag 1 marks the suffix's tag with " JN" where
// word analysis reads it. Null for a unit that is no suffix.
struct JubmiRow {
  char32_t syllable;
  UWORD flag;
};
const JubmiRow* FindJubmi(HANGUL u);

// What may end a noun whose last unit is w[q - 1] in a word of n units, read
// alike after a single noun and after a chain of them:
// whether the copula tests let CheckIda look at w[q..] (q < n);
bool CopulaMayFollow(const HANGUL* w, int n, int q);
// the class VAJubSaProc gets for the noun's codes (0-terminated, at most
// kMaxGroupCodes): a stative or active predicative noun, else its first code;
UWORD DerivationClass(const UBYTE* codes);
// the particle w[q..n) (after the noun's final when jong is set), added as
// "J" and its codes when the particle dictionary and the allomorph rules
// allow it; false, adding nothing, otherwise.
bool AddNounParticle(AnalysisWorkspace& ws, const HANGUL* w, int n, int q, int jong);
// The particle morpheme alone, from the search's answer res.
bool AddParticleMorpheme(AnalysisWorkspace& ws, const HANGUL* w, int n, int q, int jong,
                         const JEDIC_RESULT* res, int count);

#endif  // TARVINO_IDX_WORDANALYSISSUPPORT_H_

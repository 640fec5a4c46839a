/*
 * Gives the word checks their operations on the reading under construction, which is the slot
 * MorpResult[MorpResult_Index], and tests on syllables and dictionary codes. Morphemes go in at
 * Morpheme_Index, CountReading closes the slot by moving to the next, and RestoreReading takes
 * back morphemes of the slot still open.
 */
#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/src/WordAnalysisSupport.h"

#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/src/AnalysisSteps.h"

bool AddMorpheme(AnalysisWorkspace& ws, const HANGUL* units, int n, const char* label) {
  if (ws.MorpResult_Index >= kMaxReadings || ws.Morpheme_Index >= kMaxMorphemes) return false;
  tMORP_RESULT& r = ws.MorpResult[ws.MorpResult_Index];
  if (!SetMorpheme(r.MI[ws.Morpheme_Index], units, n, label)) return false;
  ++ws.Morpheme_Index;
  r.nMorp = ws.Morpheme_Index;
  return true;
}

bool CountReading(AnalysisWorkspace& ws) {
  if (ws.MorpResult_Index >= kMaxReadings) return false;
  ws.MorpResult[ws.MorpResult_Index].nMorp = ws.Morpheme_Index;
  ++ws.MorpResult_Index;
  return true;
}

// Joins the codes of the longest results, last one first: lengths 1, 2, 2 with codes 3, 12, 15 and
// prefix J give J1512. A code that would pass kMaxInfoBytes is left out whole, with those after
// it.
std::string CodeLabel(char prefix, const JEDIC_RESULT* res, int count) {
  std::string label(1, prefix);
  if (count == 0) return label;
  const int longest = res[count - 1].len;
  for (int i = count - 1; i >= 0 && res[i].len == longest; --i) {
    std::string code = std::to_string(res[i].info);
    if (label.size() + code.size() > static_cast<std::size_t>(kMaxInfoBytes)) break;
    label += code;
  }
  return label;
}

void RestoreReading(AnalysisWorkspace& ws, UWORD saved) {
  ws.Morpheme_Index = saved;
  // Once the last slot is counted the index equals kMaxReadings, and there is no open slot to
  // write.
  if (ws.MorpResult_Index < kMaxReadings) ws.MorpResult[ws.MorpResult_Index].nMorp = saved;
}

namespace {

constexpr JubmiRow kJubmi[29] = {
    {U'님', 1}, {U'들', 0}, {U'등', 0}, {U'계', 1}, {U'과', 1}, {U'관', 1},
    {U'교', 1}, {U'국', 1}, {U'군', 1}, {U'권', 1}, {U'급', 0}, {U'량', 1},
    {U'력', 1}, {U'론', 1}, {U'률', 1}, {U'밖', 0}, {U'뿐', 0}, {U'및', 0},
    {U'씨', 0}, {U'씩', 0}, {U'적', 0}, {U'째', 0}, {U'쯤', 0}, {U'측', 0},
    {U'행', 0}, {U'별', 0}, {U'때', 0}, {U'형', 0}, {U'화', 0}};

}  // namespace

const JubmiRow* FindJubmi(HANGUL u) {
  for (const JubmiRow& row : kJubmi)
    if (SyllableCode(row.syllable) == u.j_code) return &row;
  return nullptr;
}

// Reads w[q - 1] and w[q], so both must exist. After 의사, 다 fits only as the last unit (의사다), and 여
// needs another unit behind it (의사여서).
bool CopulaMayFollow(const HANGUL* w, int n, int q) {
  const HANGUL last = w[q - 1], next = w[q];
  const int rest = n - q;
  const bool ieung = next.cho() == kInitialIeung;
  return (ieung && next.jung() == kVowelI) ||
         (next.j_code == SyllableCode(U'다') && !HasFinal(last) && rest == 1) ||
         (ieung && next.jung() == kVowelYeo && !HasFinal(last) && rest >= 2);
}

// Stative wins when both codes are present; with neither, the first code is returned.
UWORD DerivationClass(const UBYTE* codes) {
  bool active = false, stative = false;
  for (int i = 0; i < kMaxGroupCodes && codes[i] != 0; ++i) {
    active |= codes[i] == kActivePredicativeNounCode;
    stative |= codes[i] == kStativePredicativeNounCode;
  }
  if (stative) return kStativePredicativeNounCode;
  if (active) return kActivePredicativeNounCode;
  return codes[0];
}

// A non-zero jong means the particle starts with the final of w[q - 1]: 난 with n and q both 1
// gives a lone ㄴ.
bool AddParticleMorpheme(AnalysisWorkspace& ws, const HANGUL* w, int n, int q, int jong,
                         const JEDIC_RESULT* res, int count) {
  HANGUL p[kMaxWordUnits + 1];
  int k = 0;
  if (jong != 0) p[k++] = LoneFinal(w[q - 1]);
  for (int i = q; i < n && k < static_cast<int>(kMaxWordUnits); ++i) p[k++] = w[i];
  return AddMorpheme(ws, p, k, CodeLabel('J', res, count).c_str());
}

bool AddNounParticle(AnalysisWorkspace& ws, const HANGUL* w, int n, int q, int jong) {
  JEDIC_RESULT res[kMaxJeDicResults];
  std::uint16_t count = 0;
  // The order matters: the search fills res and count, which the label needs, and the morpheme is
  // added only after both checks answer 1.
  return SearchJosaDic(AnalysisDictionaries(), w + q - 1, n - q, jong, res, &count) == 1 &&
         CheckJosa(w, static_cast<UWORD>(q), static_cast<UWORD>(jong)) == 1 &&
         AddParticleMorpheme(ws, w, n, q, jong, res, count);
}

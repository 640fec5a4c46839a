#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "IDX/MorpAnal/dict/src/DicSearch.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/WordAnalysisSupport.h"

// Until the ending analysis is built, an ending is the whole rest of the word
// looked up in the ending dictionary, recorded with its codes.
DWORD CheckEomi(HANGUL* h_word, UWORD h_word_len, WORD first_jong_only) {
  JEDIC_RESULT res[kMaxJeDicResults];
  std::uint16_t count = 0;
  if (SearchEomiDic(h_word, h_word_len, first_jong_only, res, &count) != 1) return 0;
  HANGUL ending[kMaxWordUnits + 1];
  int n = 0;
  if (first_jong_only) ending[n++] = LoneFinal(h_word[0]);
  for (int i = 1; i <= h_word_len && n < static_cast<int>(kMaxWordUnits); ++i)
    ending[n++] = h_word[i];
  return AddMorpheme(ending, n, CodeLabel('E', res, count).c_str()) ? 1 : 0;
}

// The copula is not part of this build yet: it answers 0.
DWORD CheckIda(HANGUL*, UWORD, UWORD) { return 0; }

namespace {

bool InSet(HANGUL u, std::initializer_list<char32_t> syllables) {
  for (char32_t s : syllables)
    if (u.j_code == SyllableCode(s)) return true;
  return false;
}

}  // namespace

DWORD IsFirstAEomiChar(HANGUL c) {
  return InSet(c, {U'야', U'도', U'라', U'서', U'요', U'자', U'지', U'하'}) ? 1 : 0;
}

DWORD IsFirstEoEomiChar(HANGUL c) {
  return InSet(c, {U'서', U'도', U'라', U'면', U'씩', U'야', U'요', U'하'}) ? 1 : 0;
}

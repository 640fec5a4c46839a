#include <algorithm>
#include <array>
#include <cstdlib>
#include <type_traits>

#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/CompareCode.h"
#include "IDX/MorpAnal/src/WordAnalysisSupport.h"

namespace {

// The syllables a particle may follow. 로 follows ㄹ as it follows an open
// syllable (파일로); after any other final Korean writes 으로 (책으로).
constexpr UWORD kAfterOpen = 1;
constexpr UWORD kAfterClosed = 2;
constexpr UWORD kAfterOpenOrRieul = 3;

constexpr tCONST_RULE Rule(char32_t syllable, UWORD rule) {
  return {1, 1, {SyllableCode(syllable), 0, 0}, rule};
}

// Sorted by code[0] for the binary search.
constexpr std::array<tCONST_RULE, 12> JosaConst = [] {
  std::array<tCONST_RULE, 12> t = {
      Rule(U'가', kAfterOpen),   Rule(U'과', kAfterClosed),
      Rule(U'는', kAfterOpen),   Rule(U'로', kAfterOpenOrRieul),
      Rule(U'를', kAfterOpen),   Rule(U'면', kAfterOpen),
      Rule(U'아', kAfterClosed), Rule(U'야', kAfterOpen),
      Rule(U'와', kAfterOpen),   Rule(U'은', kAfterClosed),
      Rule(U'을', kAfterClosed), Rule(U'이', kAfterClosed)};
  std::sort(t.begin(), t.end(),
            [](const tCONST_RULE& a, const tCONST_RULE& b) { return a.code[0] < b.code[0]; });
  return t;
}();

// The rule of the particle's first syllable, nullptr when it has none.
const tCONST_RULE* FindRule(HANGUL first) {
  static_assert(std::is_same_v<DWORD, int>, "compare_code0 is a bsearch comparator");
  const tCONST_RULE key = {1, 1, {first.j_code, 0, 0}, 0};
  return static_cast<const tCONST_RULE*>(std::bsearch(
      &key, JosaConst.data(), JosaConst.size(), sizeof(tCONST_RULE), compare_code0));
}

DWORD Check(const HANGUL* h_word, UWORD j_pos, UWORD jong, DWORD outside) {
  if (jong != 0) return 1;
  const tCONST_RULE* rule = FindRule(h_word[j_pos]);
  if (rule == nullptr) return outside;
  const bool before_has_final = j_pos > 0 && HasFinal(h_word[j_pos - 1]);
  switch (rule->rule) {
    case kAfterOpen:
      return before_has_final ? 0 : 1;
    case kAfterClosed:
      return before_has_final ? 1 : 0;
    case kAfterOpenOrRieul:
      return before_has_final && h_word[j_pos - 1].jong() != kFinalRieul ? 0 : 1;
    default:
      return 1;
  }
}

}  // namespace

DWORD CheckJosa(const HANGUL* h_word, UWORD j_pos, UWORD jong) {
  return Check(h_word, j_pos, jong, 1);
}

DWORD CheckJosaUnknown(const HANGUL* h_word, UWORD j_pos, UWORD jong) {
  return Check(h_word, j_pos, jong, 0);
}

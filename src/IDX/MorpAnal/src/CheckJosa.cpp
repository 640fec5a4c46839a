#include <algorithm>
#include <array>

#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/WordAnalysisSupport.h"

namespace {

// One allomorph rule: the particle whose first syllable is code[0] follows a
// syllable without (rule 1) or with (rule 2) a final consonant.
struct tCONST_RULE {
  BYTE c_num;
  BYTE center;
  UWORD code[3];
  UWORD rule;
};

constexpr tCONST_RULE Rule(char32_t syllable, UWORD rule) {
  return {1, 1, {SyllableCode(syllable), 0, 0}, rule};
}

// Sorted by code[0] for the binary search.
constexpr std::array<tCONST_RULE, 12> JosaConst = [] {
  std::array<tCONST_RULE, 12> t = {
      Rule(U'가', 1), Rule(U'과', 2), Rule(U'는', 1), Rule(U'로', 1),
      Rule(U'를', 1), Rule(U'면', 1), Rule(U'아', 2), Rule(U'야', 1),
      Rule(U'와', 1), Rule(U'은', 2), Rule(U'을', 2), Rule(U'이', 2)};
  std::sort(t.begin(), t.end(),
            [](const tCONST_RULE& a, const tCONST_RULE& b) { return a.code[0] < b.code[0]; });
  return t;
}();

// The rule of the particle's first syllable, nullptr when it has none.
const tCONST_RULE* FindRule(HANGUL first) {
  auto it = std::lower_bound(JosaConst.begin(), JosaConst.end(), first.j_code,
                             [](const tCONST_RULE& r, UWORD code) { return r.code[0] < code; });
  return it != JosaConst.end() && it->code[0] == first.j_code ? &*it : nullptr;
}

DWORD Check(const HANGUL* h_word, UWORD j_pos, UWORD jong, DWORD outside) {
  if (jong != 0) return 1;
  const tCONST_RULE* rule = FindRule(h_word[j_pos]);
  if (rule == nullptr) return outside;
  const bool before_has_final = j_pos > 0 && HasFinal(h_word[j_pos - 1]);
  if (rule->rule == 1 && before_has_final) return 0;
  if (rule->rule == 2 && !before_has_final) return 0;
  return 1;
}

}  // namespace

DWORD CheckJosa(const HANGUL* h_word, UWORD j_pos, UWORD jong) {
  return Check(h_word, j_pos, jong, 1);
}

DWORD CheckJosaUnknown(const HANGUL* h_word, UWORD j_pos, UWORD jong) {
  return Check(h_word, j_pos, jong, 0);
}

// Nouns made predicates by a derivational suffix (공부 + 하다, 자연 +
// 스럽다, 사용 + 되다 ...): VAJubSaProc picks the suffix form after the noun
// and hands the rest to the suffix's check, which adds the suffix morpheme
// and analyses the ending. Every check that answers 0 takes off what it
// added; the caller's copy of the word may be left rewritten.
#include <iterator>
#include <string_view>

#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/ReadingAttempt.h"
#include "IDX/MorpAnal/src/WordAnalysisSupport.h"

namespace {

constexpr UWORD kActive = kActivePredicativeNounCode, kStative = kStativePredicativeNounCode;

struct tVAJUBSA {
  UWORD word[5];
  UWORD len;
};

constexpr tVAJUBSA Form(char32_t first, char32_t second = 0) {
  tVAJUBSA row{};
  row.word[0] = SyllableCode(first);
  row.len = 1;
  if (second != 0) {
    row.word[1] = SyllableCode(second);
    row.len = 2;
  }
  return row;
}

// Table order decides: the first form that fits is the suffix.
constexpr tVAJUBSA va_jubsa[19] = {
    Form(U'당', U'하'), Form(U'당', U'해'), Form(U'시', U'키'), Form(U'시', U'켜'),
    Form(U'스', U'럽'), Form(U'스', U'러'), Form(U'하'), Form(U'해'),
    Form(U'되'),        Form(U'돼'),        Form(U'롭'), Form(U'로'),
    Form(U'답'),        Form(U'다'),        Form(U'있'), Form(U'없'),
    Form(U'같'),        Form(U'치'),        Form(U'키')};

enum Row {
  kDangHa, kDangHae, kSiKi, kSiKyeo, kSeuReob, kSeuReo, kHa, kHae, kDoe, kDwae,
  kRob, kRo, kDab, kDa, kIss, kEobs, kGat, kChi, kKi
};

// The first form that the units after the noun begin with, or that they
// begin with once the final of the form's last syllable position is set
// aside for the ending (한, 된, 시킨): *carried tells which. -1 for none.
int FindForm(const HANGUL* after, int n, bool* carried) {
  for (int r = 0; r < static_cast<int>(std::size(va_jubsa)); ++r) {
    const tVAJUBSA& row = va_jubsa[r];
    if (row.len > n) continue;
    bool prefix = true;
    for (int i = 0; i + 1 < row.len && prefix; ++i) prefix = after[i].j_code == row.word[i];
    if (!prefix) continue;
    const HANGUL last = after[row.len - 1];
    if (last.j_code == row.word[row.len - 1]) {
      *carried = false;
      return r;
    }
    if (HasFinal(last) && WithFinal(last, kNoFinal).j_code == row.word[row.len - 1]) {
      *carried = true;
      return r;
    }
  }
  return -1;
}

bool IeungWith(HANGUL u, unsigned vowel) {
  return u.cho() == kInitialIeung && u.jung() == vowel;
}

bool AddSyllables(AnalysisWorkspace& ws, std::u32string_view text, const char* label) {
  HANGUL units[2];
  int n = 0;
  for (char32_t c : text) units[n++] = HangulOfSyllable(c);
  return AddMorpheme(ws, units, n, label);
}

// 하다, 당하다, 시키다, 되다: the suffix syllable either carries the ending
// after it or has the ending's 어 fused into its vowel (해, 시켜, 돼).
struct FusingSuffix {
  std::u32string_view text;
  const char* label;
  unsigned plain_vowel;  // 하, 키, 되
  unsigned fused_vowel;  // 해, 켜, 돼
  char32_t base;         // the syllable the fused form stands for
  bool yeo;              // 하여 is read as 하어
  bool ssang_siot;       // a final ㅆ starts the ending too
};

DWORD CheckFusing(AnalysisWorkspace& ws, const FusingSuffix& suffix, HANGUL* h_word, UWORD h_word_len) {
  if (h_word_len < 1) return 0;
  const HANGUL s = h_word[1];
  const int after = h_word_len - 1;
  ReadingAttempt added(ws);
  if (s.jung() == suffix.plain_vowel) {
    WORD chk = 0;
    if (!HasFinal(s)) {
      if (after == 0) return 0;  // the suffix alone is no word
    } else if (s.jong() == kFinalSsangSiot && !suffix.ssang_siot) {
      return 0;
    } else {
      chk = 1;
    }
    HANGUL* yeo = suffix.yeo && after >= 1 && IeungWith(h_word[2], kVowelYeo) ? &h_word[2]
                                                                                  : nullptr;
    if (!AddSyllables(ws, suffix.text, suffix.label)) return 0;
    if (yeo != nullptr) yeo->set_jung(kVowelEo);
    const DWORD r = CheckEomi(ws, h_word + 1, static_cast<UWORD>(after), chk);
    if (yeo != nullptr) yeo->set_jung(kVowelYeo);
    return added.Keep(r);
  }
  if (s.jung() == suffix.fused_vowel) {
    if (after + 2 > static_cast<int>(kMaxWordUnits)) return 0;
    HANGUL buf[kMaxWordUnits + 2];
    buf[0] = HangulOfSyllable(suffix.base);
    buf[1] = HANGUL::Make(kInitialIeung, kVowelEo, s.jong());
    for (int i = 0; i < after; ++i) buf[2 + i] = h_word[2 + i];
    if (!AddSyllables(ws, suffix.text, suffix.label)) return 0;
    return added.Keep(CheckEomi(ws, buf, static_cast<UWORD>(after + 1), 0));
  }
  return 0;
}

// 스럽다, 롭다, 답다: ㅂ-irregular suffixes (자유로운 = 자유 + 롭 + ㄴ).
struct BieupSuffix {
  std::u32string_view text;
  const char* label;
  int s_offset;  // the suffix syllable that decides, counted from h_word
  bool seureon;  // 스런 ends the word as 스럽 + ㄴ
};

DWORD CheckBieup(AnalysisWorkspace& ws, const BieupSuffix& suffix, HANGUL* h_word, UWORD h_word_len) {
  if (h_word_len < suffix.s_offset) return 0;
  HANGUL* s = h_word + suffix.s_offset;
  const int after = h_word_len - suffix.s_offset;
  ReadingAttempt added(ws);
  if (!AddSyllables(ws, suffix.text, suffix.label)) return 0;
  if (suffix.seureon && s->jong() == kFinalNieun && after == 0) {
    const HANGUL n = LoneFinal(*s);
    return added.Keep(AddMorpheme(ws, &n, 1, "E5") ? 1 : 0);
  }
  if (s->jong() == kFinalBieup) return added.Keep(CheckEomi(ws, s, static_cast<UWORD>(after), 0));
  UWORD pos = 0, jong = 0;
  const UWORD stem_len = static_cast<UWORD>(suffix.text.size());
  if (B_IrrProc(ws, s, static_cast<UWORD>(after), stem_len, &pos, &jong) == 0)
    return added.Keep(0);
  return added.Keep(
      CheckEomi(ws, s + pos, static_cast<UWORD>(after - pos), static_cast<WORD>(jong)));
}

}  // namespace

DWORD CheckHaDa(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD) {
  return CheckFusing(ws, {U"하", "HADA", kVowelA, kVowelAe, U'하', true, false}, h_word,
                     h_word_len);
}

DWORD CheckDangHaDa(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD) {
  return CheckFusing(ws, {U"당하", "DANGHADA", kVowelA, kVowelAe, U'하', true, false},
                     h_word, h_word_len);
}

DWORD CheckSiKiDa(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD) {
  return CheckFusing(ws, {U"시키", "SIKIDA", kVowelI, kVowelYeo, U'키', false, false},
                     h_word, h_word_len);
}

DWORD CheckDoiDa(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD) {
  return CheckFusing(ws, {U"되", "DOIDA", kVowelOe, kVowelWae, U'되', false, true}, h_word,
                     h_word_len);
}

DWORD CheckSeuRubDa(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD) {
  return CheckBieup(ws, {U"스럽", "SRUBDA", 2, true}, h_word, h_word_len);
}

DWORD CheckRobDa(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD) {
  return CheckBieup(ws, {U"롭", "ROBDA", 1, false}, h_word, h_word_len);
}

DWORD CheckDabDa(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD) {
  return CheckBieup(ws, {U"답", "DABDA", 1, false}, h_word, h_word_len);
}

DWORD VAJubSaProc(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD info) {
  bool carried = false;
  const int row = FindForm(h_word + 1, h_word_len, &carried);
  const bool predicative = info == kActive || info == kStative;
  // The suffix alone, with no ending after it, is no word.
  const auto bare = [&](int units) { return h_word_len == units && !carried; };
  switch (row) {
    case kDangHa:
    case kDangHae:
      if (!predicative || (row == kDangHa && bare(2))) return 0;
      return CheckDangHaDa(ws, h_word + 1, static_cast<UWORD>(h_word_len - 1), 0);
    case kSiKi:
    case kSiKyeo:
      if (row == kSiKi && bare(2)) return 0;
      return CheckSiKiDa(ws, h_word + 1, static_cast<UWORD>(h_word_len - 1), 0);
    case kSeuReob:
    case kSeuReo:
      if (!predicative || bare(2)) return 0;
      return CheckSeuRubDa(ws, h_word, h_word_len, 0);
    case kHa:
    case kHae:
      if (!predicative || (row == kHa && bare(1))) return 0;
      return CheckHaDa(ws, h_word, h_word_len, 0);
    case kDoe:
    case kDwae:
      if (row == kDoe && bare(1)) return 0;
      return CheckDoiDa(ws, h_word, h_word_len, 0);
    case kRob:
    case kRo:
      if (info != kStative || h_word_len < 2 || HasFinal(h_word[0])) return 0;
      return CheckRobDa(ws, h_word, h_word_len, 0);
    case kDab:
    case kDa:
      if (h_word_len < 2) return 0;
      return CheckDabDa(ws, h_word, h_word_len, 0);
    case kIss:
    case kEobs:
    case kGat: {
      if (h_word_len < 2) return 0;
      ReadingAttempt added(ws);
      const HANGUL suffix = h_word[1], next = h_word[2];
      const char* label = row == kIss ? "ISSDA" : row == kEobs ? "EUBSDA" : "GATDA";
      if (!AddMorpheme(ws, &suffix, 1, label)) return 0;
      // 있으니, 없음: the epenthetic 으 begins the ending.
      if (IeungWith(next, kVowelEu))
        return added.Keep(CheckEomi(ws, h_word + 2, static_cast<UWORD>(h_word_len - 2),
                                    HasFinal(next) ? 1 : 0));
      return added.Keep(CheckEomi(ws, h_word + 1, static_cast<UWORD>(h_word_len - 1), 0));
    }
    case kChi: {  // 깨끗치 = 깨끗 + 하 + 지
      if (!predicative || !bare(1)) return 0;
      ReadingAttempt added(ws);
      const bool ok = AddSyllables(ws, U"하", "HADA") && AddSyllables(ws, U"지", "E3");
      return added.Keep(ok ? 1 : 0);
    }
    case kKi: {  // 결정키로 = 결정 + 하 + 기 + 로
      if (info != kActive || h_word_len != 2 || h_word[2].j_code != SyllableCode(U'로'))
        return 0;
      ReadingAttempt added(ws);
      const bool ok = AddSyllables(ws, U"하", "HADA") && AddSyllables(ws, U"기", "MJUNSUNG") &&
                      AddSyllables(ws, U"로", "J12");
      return added.Keep(ok ? 1 : 0);
    }
    default:
      return 0;
  }
}

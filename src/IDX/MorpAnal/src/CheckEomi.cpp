// The verbal ending after a predicate stem: an optional auxiliary
// construction, pre-final endings, then a final ending or a nominaliser with
// an optional particle. Readings go to the workspace's result table.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/dict/src/DicSearch.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/WordAnalysisSupport.h"

namespace {

bool Is(HANGUL u, char32_t syllable) { return u.j_code == SyllableCode(syllable); }

bool InSet(HANGUL u, std::initializer_list<char32_t> syllables) {
  return std::any_of(syllables.begin(), syllables.end(),
                     [u](char32_t s) { return Is(u, s); });
}

// ㅇ + ㅡ with any final: the epenthetic vowel between a final consonant and
// an ending.
bool IsEu(HANGUL u) { return u.cho() == kInitialIeung && u.jung() == kVowelEu; }

// The pre-final endings, longest first and by code within a length, so the
// first row that matches is the longest.
struct tPREEOMI {
  UWORD word[5];
  UWORD len;
};

constexpr tPREEOMI PreEomi(std::u32string_view text) {
  tPREEOMI row{};
  for (char32_t c : text) row.word[row.len++] = SyllableCode(c);
  return row;
}

constexpr std::array<tPREEOMI, 40> pre_eomi = {
    PreEomi(U"으시었었겠"),
    PreEomi(U"시었었겠"), PreEomi(U"으셨었겠"), PreEomi(U"으시었겠"), PreEomi(U"으시었었"),
    PreEomi(U"셨었겠"), PreEomi(U"시었겠"), PreEomi(U"시었었"), PreEomi(U"았었겠"),
    PreEomi(U"어야겠"), PreEomi(U"었었겠"), PreEomi(U"였었겠"), PreEomi(U"으셨겠"),
    PreEomi(U"으셨었"), PreEomi(U"으시겠"), PreEomi(U"으시었"),
    PreEomi(U"라더"), PreEomi(U"셨겠"), PreEomi(U"셨었"), PreEomi(U"시겠"),
    PreEomi(U"시더"), PreEomi(U"시었"), PreEomi(U"았겠"), PreEomi(U"았더"),
    PreEomi(U"았었"), PreEomi(U"었겠"), PreEomi(U"었더"), PreEomi(U"었었"),
    PreEomi(U"였겠"), PreEomi(U"였었"), PreEomi(U"옵시"), PreEomi(U"으셨"),
    PreEomi(U"으시"),
    PreEomi(U"겠"), PreEomi(U"더"), PreEomi(U"셨"), PreEomi(U"시"),
    PreEomi(U"았"), PreEomi(U"었"), PreEomi(U"였")};
// The first row of each length 1 to 5.
constexpr UWORD len_start[5] = {33, 16, 5, 1, 0};
constexpr std::size_t kPreEomiSi = 36;

constexpr bool PreEomiInOrder() {
  for (std::size_t i = 1; i < pre_eomi.size(); ++i) {
    const tPREEOMI &a = pre_eomi[i - 1], &b = pre_eomi[i];
    if (a.len < b.len) return false;
    if (a.len == b.len &&
        !std::lexicographical_compare(a.word, a.word + a.len, b.word, b.word + b.len))
      return false;
  }
  for (UWORD len = 1; len <= 5; ++len) {
    const UWORD s = len_start[len - 1];
    if (pre_eomi[s].len != len || (s > 0 && pre_eomi[s - 1].len == len)) return false;
  }
  return pre_eomi[kPreEomiSi].len == 1 && pre_eomi[kPreEomiSi].word[0] == SyllableCode(U'시');
}
static_assert(PreEomiInOrder(), "pre_eomi: longest first, by code, len_start agrees");

// The first row after `after` (from the first row when nullptr) whose units
// are u[0..], within n units: the rows are longest first, so each next one
// is a shorter pre-final reading of the same start.
const tPREEOMI* FindPreEomi(const HANGUL* u, int n, const tPREEOMI* after = nullptr) {
  for (auto row = after == nullptr ? pre_eomi.begin() : after + 1; row != pre_eomi.end(); ++row) {
    if (row->len > n) continue;
    bool same = true;
    for (int i = 0; i < row->len && same; ++i) same = u[i].j_code == row->word[i];
    if (same) return &*row;
  }
  return nullptr;
}

// The analysis's own copy of an ending and the unit before it: u[0] is that
// unit, u[1..n] the ending. Rewrites (the 셔 rule, restored vowels) happen
// here, never in the caller's word, and stop at the word bound.
struct EndingWord {
  HANGUL u[kMaxWordUnits];
  int size = 0;
  int n() const { return size - 1; }  // units after the first
  bool PushRange(const HANGUL* from, int count) {
    if (count < 0 || size + count > static_cast<int>(kMaxWordUnits)) return false;
    std::copy(from, from + count, u + size);
    size += count;
    return true;
  }
  bool Push(HANGUL h) { return PushRange(&h, 1); }
  // Puts h before u[at].
  bool Insert(int at, HANGUL h) {
    if (size + 1 > static_cast<int>(kMaxWordUnits)) return false;
    std::copy_backward(u + at, u + size, u + size + 1);
    u[at] = h;
    ++size;
    return true;
  }
};

// A morpheme of u[from..to-1], preceded by the lone final of u[from - 1]
// when the morpheme begins with that final.
bool AddFrom(AnalysisWorkspace& ws, const HANGUL* u, int from, int to, bool lead_final, const char* label) {
  HANGUL m[kMaxMorphemeUnits + 1];
  int k = 0;
  if (lead_final) m[k++] = LoneFinal(u[from - 1]);
  for (int i = from; i < to; ++i) {
    if (k > kMaxMorphemeUnits) return false;
    m[k++] = u[i];
  }
  return AddMorpheme(ws, m, k, label);
}

bool AddSyllable(AnalysisWorkspace& ws, char32_t syllable, const char* label) {
  const HANGUL u = HangulOfSyllable(syllable);
  return AddMorpheme(ws, &u, 1, label);
}

// The particle u[from..] (after the lone final of u[from - 1] when
// lead_final), when it is one entry the allomorph rules allow there.
bool AddParticle(AnalysisWorkspace& ws, const EndingWord& w, int from, bool lead_final) {
  JEDIC_RESULT res[kMaxJeDicResults];
  std::uint16_t count = 0;
  const int k = w.size - from;
  if (SearchJosaDic(AnalysisDictionaries(), w.u + from - 1, k, lead_final ? 1 : 0, res, &count) != 1) return false;
  if (CheckJosa(w.u, static_cast<UWORD>(from), lead_final ? 1 : 0) != 1) return false;
  return AddFrom(ws, w.u, from, w.size, lead_final, CodeLabel('J', res, count).c_str());
}

// Puts the current reading back to its first `kept` morphemes.
void Truncate(AnalysisWorkspace& ws, UWORD kept) {
  ws.Morpheme_Index = kept;
  if (ws.MorpResult_Index < kMaxReadings) ws.MorpResult[ws.MorpResult_Index].nMorp = kept;
}

// Counts the current reading and continues in the next entry with a copy of
// its first `prefix` morphemes. Refused, counting nothing, when there is no
// next entry.
bool CountAndCopyPrefix(AnalysisWorkspace& ws, UWORD prefix) {
  const UWORD cur = ws.MorpResult_Index;
  if (cur + 1 >= kMaxReadings) return false;
  ws.MorpResult[cur].nMorp = ws.Morpheme_Index;
  std::copy(ws.MorpResult[cur].MI, ws.MorpResult[cur].MI + prefix, ws.MorpResult[cur + 1].MI);
  ++ws.MorpResult_Index;
  Truncate(ws, prefix);
  return true;
}

// Skips an epenthetic 으 at u[p + 1]: a bare 으 that does not end the
// ending, or 은, 을, 읍, 음, whose final then starts the ending.
bool SkipEu(const EndingWord& w, int& p, int& chk) {
  const HANGUL eu = w.u[p + 1];
  if (!HasFinal(eu)) {
    if (p + 1 == w.n()) return false;
  } else if (InSet(eu, {U'은', U'을', U'읍', U'음'})) {
    chk = 1;
  } else {
    return false;
  }
  ++p;
  return true;
}

enum class Ending { kNone, kDone, kRefused };

// A final ending from the dictionary: w's units after u[p], or from u[p]'s
// final (chk 1).
Ending EndingFromDictionary(AnalysisWorkspace& ws, const EndingWord& w, int p, int chk) {
  JEDIC_RESULT res[kMaxJeDicResults];
  std::uint16_t count = 0;
  if (SearchEomiDic(AnalysisDictionaries(), w.u + p, w.n() - p, chk, res, &count) != 1) return Ending::kNone;
  return AddFrom(ws, w.u, p + 1, w.size, chk != 0, CodeLabel('E', res, count).c_str())
             ? Ending::kDone
             : Ending::kNone;
}

// What follows u[p]: a nominaliser or a final ending, after an epenthetic 으
// when one may stand there. After an auxiliary a nominaliser shape is not
// tried again as a final ending.
Ending FinalPart(AnalysisWorkspace& ws, EndingWord& w, int p, int chk, bool eu_may_follow,
                 bool after_auxiliary) {
  if (eu_may_follow && chk == 0 && p < w.n() && IsEu(w.u[p + 1]) && HasFinal(w.u[p]) &&
      w.u[p].jong() != kFinalRieul) {
    if (!SkipEu(w, p, chk)) return Ending::kNone;
  }

  const UWORD before_nominaliser = ws.Morpheme_Index;
  if (chk == 0 && p < w.n() && w.u[p + 1].cho() == kInitialGiyeok &&
      w.u[p + 1].jung() == kVowelI) {
    // 기, its final (if any) unread when it ends the word.
    if (p + 1 == w.n()) return AddSyllable(ws, U'기', "MJUNSUNG") ? Ending::kDone : Ending::kNone;
    if (AddSyllable(ws, U'기', "MJUNSUNG") && AddParticle(ws, w, p + 2, HasFinal(w.u[p + 1])))
      return Ending::kDone;
    Truncate(ws, before_nominaliser);
    if (after_auxiliary) return Ending::kNone;
  } else if (chk != 0 && w.u[p].jong() == kFinalMieum) {
    const HANGUL mieum = LoneFinal(w.u[p]);
    if (p == w.n()) return AddMorpheme(ws, &mieum, 1, "MJUNSUNG") ? Ending::kDone : Ending::kNone;
    if (AddMorpheme(ws, &mieum, 1, "MJUNSUNG") && AddParticle(ws, w, p + 1, false))
      return Ending::kDone;
    Truncate(ws, before_nominaliser);
    if (after_auxiliary) return Ending::kNone;
  }
  return EndingFromDictionary(ws, w, p, chk);
}

// Pre-final endings, then a nominaliser or a final ending, on w with the
// ending starting after u[0] (chk 0) or with u[0]'s final (chk 1). After an
// auxiliary the 셔 rule needs a following syllable and an epenthetic 으 is
// skipped wherever it stands.
Ending AnalyseEnding(AnalysisWorkspace& ws, EndingWord& w, int chk, bool after_auxiliary) {
  if (chk == 0 && w.n() > 0) {
    const HANGUL next = w.u[1];
    if (const tPREEOMI* row = FindPreEomi(w.u + 1, w.n())) {
      const UWORD before_pre_eomi = ws.Morpheme_Index;
      // Endings such as 더라도 begin with the syllables of a pre-final
      // ending (었더, 시더): when the longest pre-final reading leaves no
      // ending, each shorter one of the same start is tried, longest first
      // (었 + 더라도), and then the whole rest as one ending. A pre-final
      // reading that takes the whole rest goes straight to the latter.
      const bool rest_after = row->len < w.n();
      for (bool longest = true; row != nullptr;
           longest = false, row = FindPreEomi(w.u + 1, w.n(), row)) {
        const int p = row->len;
        const bool refused =
            p < w.n() && row == &pre_eomi[kPreEomiSi] && Is(w.u[p + 1], U'아');
        if (refused && !longest) continue;
        if (!AddFrom(ws, w.u, 1, 1 + p, false, "PRE_EOMI")) return Ending::kNone;
        if (p < w.n()) {
          if (refused) return Ending::kRefused;
          const Ending e = FinalPart(ws, w, p, 0, true, after_auxiliary);
          if (e != Ending::kNone) return e;
        }
        Truncate(ws, before_pre_eomi);
        if (!rest_after) break;
      }
      Truncate(ws, before_pre_eomi);
      return EndingFromDictionary(ws, w, 0, 0);
    }
    if (next.cho() == kInitialSiot && next.jung() == kVowelI && HasFinal(next)) {
      // 신, 실: the honorific 시 carrying the ending's first consonant.
      if (!AddSyllable(ws, U'시', "PRE_EOMI")) return Ending::kNone;
      return FinalPart(ws, w, 1, 1, false, after_auxiliary);
    }
    if (Is(next, U'셔') && ((w.n() == 1 && !after_auxiliary) ||
                           (w.n() >= 2 && InSet(w.u[2], {U'야', U'서', U'도', U'요'})))) {
      // 셔 = 시 + 어: the 어 starts the ending.
      if (!AddSyllable(ws, U'시', "PRE_EOMI")) return Ending::kNone;
      w.u[1] = HangulOfSyllable(U'시');
      if (!w.Insert(2, HangulOfSyllable(U'어'))) return Ending::kNone;
      return FinalPart(ws, w, 1, 0, false, after_auxiliary);
    }
  }
  return FinalPart(ws, w, 0, chk, after_auxiliary, after_auxiliary);
}

// The vowel 아 or 어 that follows a syllable of this vowel.
bool TakesA(unsigned vowel) {
  return vowel == kVowelA || vowel == kVowelYa || vowel == kVowelYae || vowel == kVowelO ||
         vowel == kVowelWa || vowel == kVowelWae || vowel == kVowelOe || vowel == kVowelYo;
}

// The auxiliary construction at the start of the ending: its connective
// ending and auxiliary verb as morphemes, and the ending after the verb
// analysed on a scratch copy. Each reading is counted at once, the prefix
// copied on into the next entry.
void Auxiliary(AnalysisWorkspace& ws, const EndingWord& w, int first_jong_only, UWORD prefix) {
  JEDIC_RESULT res[kMaxJeDicResults];
  std::uint16_t count = 0;
  if (SearchBojoDic(AnalysisDictionaries(), w.u, w.n(), first_jong_only, res, &count) == 0 || count == 0) return;
  const JEDIC_RESULT b = res[count - 1];

  // The matched part as morpheme units: the lone final first, then w.u[1..].
  HANGUL key[kMaxWordUnits + 1];
  int key_len = 0;
  if (first_jong_only) key[key_len++] = LoneFinal(w.u[0]);
  for (int i = 1; i < w.size; ++i) key[key_len++] = w.u[i];

  if (b.info == kConnectiveEndingAloneCode) {
    // A connective ending alone, the whole rest.
    if (!AddMorpheme(ws, key, key_len, "BOJOEOMI") || !CountAndCopyPrefix(ws, prefix)) Truncate(ws, prefix);
    return;
  }
  const int k = b.info;
  const int e = k <= 10 ? k : k % 10;
  const int cls = k / 10;
  // The verb must have units of its own after the connective ending.
  if (e == 0 || e >= b.len) return;

  HANGUL verb[kMaxWordUnits + 1];
  const int verb_len = b.len - e;
  std::copy(key + e, key + b.len, verb);
  if (b.jong != 0) verb[verb_len - 1].set_jong(kNoFinal);
  HANGUL& verb_last = verb[verb_len - 1];

  const int ia = first_jong_only ? b.len - 1 : b.len;  // the verb's last syllable in w
  const HANGUL a = w.u[ia];
  const bool ends = ia == w.n();
  int chk = b.jong;
  EndingWord t;
  // The ending as [t0, vowel with a's final, the rest after a], or after a.
  auto restored = [&](HANGUL t0, unsigned vowel) {
    return t.Push(t0) && t.Push(HANGUL::Make(kInitialIeung, vowel, a.jong())) &&
           t.PushRange(w.u + ia + 1, w.n() - ia);
  };
  auto after_a = [&] { return t.PushRange(w.u + ia, w.size - ia); };

  bool ready = false;
  bool irregular_d = false;
  switch (cls) {
    case 1: case 2: case 4: case 5: case 6: case 8: {
      if (HasFinal(a) && a.jong() != kFinalSsangSiot) return;
      if (cls == 1 && a.jong() == kFinalSsangSiot && ends) return;
      if (cls == 6) {
        verb_last = HangulOfSyllable(U'하');
      } else {
        verb_last.set_jung(cls == 1 ? kVowelI : cls == 2 ? kVowelO : cls == 4 ? kVowelOe : kVowelU);
        verb_last.set_jong(kNoFinal);
      }
      ready = restored(verb_last, cls == 2 ? kVowelA : kVowelEo);
      chk = 0;
      break;
    }
    case 3: {
      if (chk == 0) {
        if (ends) return;
        const HANGUL next = w.u[ia + 1];
        if (next.cho() != kInitialNieun && next.cho() != kInitialBieup &&
            next.cho() != kInitialSiot && !Is(next, U'오'))
          return;
      } else if (a.jong() != kFinalNieun && a.jong() != kFinalRieul && a.jong() != kFinalBieup) {
        return;
      }
      verb_last.set_jong(kFinalRieul);
      ready = after_a();
      break;
    }
    case 7:
      if (ends) return;
      irregular_d = true;
      break;
    default: {  // 0, 9 and above: regular
      const unsigned v = a.jung();
      if (chk == 0 && (v == kVowelA || v == kVowelAe || v == kVowelEo) && !Is(a, U'하') &&
          IsFirstPreEomiChar(a) == 0 &&
          (ends || (v == kVowelA && IsFirstAEomiChar(w.u[ia + 1])) ||
           (v != kVowelA && IsFirstEoEomiChar(w.u[ia + 1])))) {
        ready = restored(WithFinal(a, kNoFinal), v == kVowelA ? kVowelA : kVowelEo);
      } else if (chk != 0 && a.jong() == kFinalSsangSiot) {
        ready = restored(WithFinal(a, kNoFinal), TakesA(v) ? kVowelA : kVowelEo);
        chk = 0;
      } else if (ends) {
        // Only a final consonant can follow: one split off, or a final ㄹ.
        if (chk == 0 && a.jong() != kFinalRieul) return;
        chk = 1;
        ready = t.Push(a);
      } else {
        ready = after_a();
      }
      break;
    }
  }
  if (!irregular_d && !ready) return;

  if (!AddMorpheme(ws, key, e, "BOJOEOMI") || !AddMorpheme(ws, verb, verb_len, "BOJOYONG")) return;
  if (irregular_d) {
    // ㄷ restored on the verb (들 -> 듣), then an epenthetic 으.
    EndingWord rest;
    rest.PushRange(w.u + ia, w.size - ia);
    if (D_IrrProc(ws, rest.u, static_cast<UWORD>(rest.n()), static_cast<UWORD>(verb_len)) == 0)
      return;
    int p = 0;
    if (chk != 1 && IsEu(rest.u[1]) && !SkipEu(rest, p, chk)) return;
    if (!t.PushRange(rest.u + p, rest.size - p)) return;
  }
  if (AnalyseEnding(ws, t, chk, true) == Ending::kDone) CountAndCopyPrefix(ws, prefix);
}

}  // namespace

DWORD IsFirstPreEomiChar(HANGUL one_char) {
  return std::any_of(pre_eomi.begin(), pre_eomi.end(),
                     [one_char](const tPREEOMI& row) { return row.word[0] == one_char.j_code; })
             ? 1
             : 0;
}

DWORD IsFirstAEomiChar(HANGUL one_char) {
  return InSet(one_char, {U'야', U'도', U'라', U'서', U'요', U'자', U'지', U'하'}) ? 1 : 0;
}

DWORD IsFirstEoEomiChar(HANGUL one_char) {
  return InSet(one_char, {U'서', U'도', U'라', U'면', U'씩', U'야', U'요', U'하'}) ? 1 : 0;
}

DWORD CheckEomi(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, WORD first_jong_only) {
  if (h_word_len == 0 && first_jong_only == 0) return 0;
  if (ws.MorpResult_Index >= kMaxReadings) return 0;
  EndingWord w;
  if (!w.PushRange(h_word, h_word_len + 1)) return 0;
  const UWORD before = ws.MorpResult_Index;
  const UWORD prefix = ws.Morpheme_Index;
  const int chk = first_jong_only != 0 ? 1 : 0;

  Auxiliary(ws, w, chk, prefix);
  Truncate(ws, prefix);

  switch (AnalyseEnding(ws, w, chk, false)) {
    case Ending::kDone:
      return 1;
    case Ending::kRefused:
      return 0;
    case Ending::kNone:
      break;
  }
  return ws.MorpResult_Index > before ? 2 : 0;
}

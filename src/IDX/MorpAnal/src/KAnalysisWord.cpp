#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/ReadingAttempt.h"
#include "IDX/MorpAnal/src/WordAnalysisSupport.h"

namespace {

bool Is(HANGUL u, char32_t syllable) { return u.j_code == SyllableCode(syllable); }

// The word being analysed, copied with room for the unit the 퍼 procedure
// inserts, and its matches.
struct Word {
  explicit Word(AnalysisWorkspace& workspace) : ws(workspace) {}
  AnalysisWorkspace& ws;
  HANGUL w[kMaxWordUnits + 2] = {};
  int n = 0;
  DIC_RESULT* matches = nullptr;
  int count = 0;
  DWORD mode = 0;
};

// A scratch copy for a check: units, then one more room.
struct Scratch {
  HANGUL u[kMaxWordUnits + 2] = {};
  int n = 0;
  bool Push(HANGUL h) {
    if (n >= static_cast<int>(kMaxWordUnits)) return false;
    u[n++] = h;
    return true;
  }
  bool PushRange(const HANGUL* from, int count) {
    for (int i = 0; i < count; ++i)
      if (!Push(from[i])) return false;
    return true;
  }
};

// Runs a check on the reading under construction as one attempt.
template <class Check>
DWORD Try(AnalysisWorkspace& ws, Check check) {
  ReadingAttempt attempt(ws);
  return attempt.Settle(check());
}

DWORD TryEomi(AnalysisWorkspace& ws, Scratch& s, int len_after_first, int first_jong_only) {
  return Try(ws, [&] {
    return CheckEomi(ws, s.u, static_cast<UWORD>(len_after_first),
                     static_cast<WORD>(first_jong_only));
  });
}

tMORP_ITEM& Stem(AnalysisWorkspace& ws) { return ws.MorpResult[ws.MorpResult_Index].MI[0]; }

// Morpheme 0 of a new reading: the matched units, the last without its final
// when the match split it off, with the match's codes.
bool StartReading(const Word& wd, const DIC_RESULT& m) {
  AnalysisWorkspace& ws = wd.ws;
  ws.Morpheme_Index = 0;
  if (ws.MorpResult_Index >= kMaxReadings || m.len == 0 || m.len > wd.n ||
      m.len > kMaxMorphemeUnits)
    return false;
  HANGUL stem[kMaxMorphemeUnits];
  std::copy(wd.w, wd.w + m.len, stem);
  if (m.jong != 0) stem[m.len - 1].set_jong(kNoFinal);
  tMORP_ITEM& item = ws.MorpResult[ws.MorpResult_Index].MI[0];
  SetMorpheme(item, stem, m.len, "");
  int codes = 0;
  while (codes < kMaxGroupCodes && m.info[codes] != 0) {
    item.info[codes] = m.info[codes];
    ++codes;
  }
  item.info[codes] = 0;
  item.ninfo = static_cast<UWORD>(codes);
  ws.Morpheme_Index = 1;
  ws.MorpResult[ws.MorpResult_Index].nMorp = 1;
  return true;
}

bool WholeWord(const Word& wd, const DIC_RESULT& m) { return m.len == wd.n && m.jong == 0; }

// The compound split counts the readings it records itself; only its 0 is
// undone here.
void TryCompound(const Word& wd, int len, UWORD info) {
  AnalysisWorkspace& ws = wd.ws;
  const int rest = wd.n - len;
  Scratch s;
  s.PushRange(wd.w + len, rest);
  ReadingAttempt attempt(ws);
  attempt.Keep(CheckCompNoun(ws, s.u, static_cast<UWORD>(rest), wd.w[len - 1], info));
}

void Adverb(const Word& wd, const DIC_RESULT& m) {
  AnalysisWorkspace& ws = wd.ws;
  if (WholeWord(wd, m)) {
    CountReading(ws);
    return;
  }
  if (m.jong != 0) return;
  JEDIC_RESULT res[kMaxJeDicResults];
  std::uint16_t count = 0;
  HANGUL key[kMaxWordUnits + 1];
  std::copy(wd.w + m.len - 1, wd.w + wd.n, key);
  if (SearchJosaDic(AnalysisDictionaries(), key, static_cast<int>(wd.n - m.len), 0, res, &count) != 1) return;
  bool auxiliary = std::any_of(res, res + count, [](const JEDIC_RESULT& r) { return r.info == kAuxiliaryParticleCode; });
  if (auxiliary && AddParticleMorpheme(ws, wd.w, wd.n, m.len, 0, res, count)) CountReading(ws);
}

void Adnominal(const Word& wd, const DIC_RESULT& m) {
  AnalysisWorkspace& ws = wd.ws;
  if (WholeWord(wd, m)) {
    CountReading(ws);
    return;
  }
  const int rest = wd.n - m.len;
  const int longest = wd.matches[wd.count - 1].len;
  if (m.jong != 0 || m.len < 1 || rest < 2 || (m.len == 1 && longest > 1)) return;
  TryCompound(wd, m.len, m.info[0]);
}

void Noun(Word& wd, int index) {
  AnalysisWorkspace& ws = wd.ws;
  DIC_RESULT& m = wd.matches[index];
  if (WholeWord(wd, m)) {
    CountReading(ws);
    return;
  }
  const UWORD saved_len = m.len;
  const UWORD saved_morphemes = ws.Morpheme_Index;

  // A suffix, when no match of its own covers the noun and the suffix.
  if (wd.mode != kAfterNounNoSuffixMode && m.jong == 0) {
    const HANGUL s = wd.w[m.len];
    const JubmiRow* row = FindJubmi(s);
    bool covered = false;
    for (int j = index; j < wd.count; ++j)
      covered |= wd.matches[j].len == m.len + 1 && wd.matches[j].jong == 0;
    if (row != nullptr && !covered) {
      std::string label = row->flag ? "JUBMISA JN" : "JUBMISA";
      const bool ends = m.len + 1 == wd.n;
      if (ends && Is(s, U'과')) label += " J25";
      if (ends && Is(s, U'뿐')) label += " J6";
      const bool ppunman = m.len + 2 == wd.n && Is(s, U'뿐') && Is(wd.w[m.len + 1], U'만');
      if (ppunman) {
        if (AddMorpheme(ws, wd.w + m.len, 2, "J6")) {
          ++m.len;
          CountReading(ws);
        }
        return;
      }
      if (AddMorpheme(ws, &s, 1, label.c_str())) {
        ++m.len;
        if (ends) {
          CountReading(ws);
          return;
        }
      }
    }
  }

  const int rest = wd.n - m.len;
  if (rest > 0 && m.jong == 0) {
    // The copula, on a copy from the noun's last syllable.
    Scratch copy;
    copy.PushRange(wd.w + m.len - 1, rest + 1);
    if (CopulaMayFollow(wd.w, wd.n, m.len)) {
      if (Try(ws, [&] { return CheckIda(ws, copy.u, static_cast<UWORD>(rest), 0); }) != 0) return;
    }
    if (wd.mode != kAfterNounNoSuffixMode && wd.mode != kAfterCompoundMode) {
      const UWORD cls = DerivationClass(m.info);
      Scratch again;
      again.PushRange(wd.w + m.len - 1, rest + 1);
      if (Try(ws, [&] { return VAJubSaProc(ws, again.u, static_cast<UWORD>(rest), cls); }) != 0) return;
    }
  }

  if (AddNounParticle(ws, wd.w, wd.n, m.len, m.jong)) {
    CountReading(ws);
    return;
  }

  // Undo the suffix.
  RestoreReading(ws, saved_morphemes);
  m.len = saved_len;

  if (wd.mode == kAfterNounNoSuffixMode || wd.mode == kAfterCompoundMode) return;
  bool starts = false;
  for (int i = 0; i < kMaxGroupCodes && m.info[i] != 0; ++i) starts |= StartsCompoundCode(m.info[i]);
  const int rest_now = wd.n - m.len;
  if (starts && m.len >= 2 && rest_now >= 2 && m.jong == 0) TryCompound(wd, m.len, m.info[0]);
}

// An epenthetic 으 after the syllable at *pos (먹으니, 먹은, 나은): a bare 으
// is skipped, 은, 을, 읍 or 음 skipped with the ending starting at its
// final. False when there is no ending to read: 으 ends the word, or 으
// carries another final.
bool SkipEpentheticEu(const HANGUL* w, int n, int* pos, int* chk) {
  if (*pos + 1 >= n) return true;
  const HANGUL eu = w[*pos + 1];
  if (eu.cho() != kInitialIeung || eu.jung() != kVowelEu) return true;
  if (!HasFinal(eu)) {
    if (*pos + 2 == n) return false;
  } else if (eu.jong() == kFinalNieun || eu.jong() == kFinalRieul || eu.jong() == kFinalBieup ||
             eu.jong() == kFinalMieum) {  // 은 을 읍 음
    *chk = 1;
  } else {
    return false;
  }
  ++*pos;
  return true;
}

void Regular(const Word& wd, const DIC_RESULT& m) {
  AnalysisWorkspace& ws = wd.ws;
  int pos = m.len - 1;  // the stem's last unit as written
  HANGUL s = wd.w[pos];
  int chk = m.jong;
  if (WholeWord(wd, m)) {
    if (HasFinal(s)) return;
    Scratch e;
    if (s.jung() == kVowelA && !Is(s, U'하')) {
      e.Push(s);
      e.Push(HangulOfSyllable(U'아'));
      TryEomi(ws, e, 1, 0);
    } else if (s.jung() == kVowelAe) {
      e.Push(s);
      e.Push(HangulOfSyllable(U'어'));
      TryEomi(ws, e, 1, 0);
    }
    return;
  }
  // Epenthetic 으 after a final other than ㄹ.
  if (chk != 1 && HasFinal(s) && s.jong() != kFinalRieul) {
    if (!SkipEpentheticEu(wd.w, wd.n, &pos, &chk)) return;
    s = wd.w[pos];
  }
  const int rest = wd.n - pos - 1;
  const HANGUL* after = wd.w + pos + 1;
  // An elided 아 / 어.
  if (!HasFinal(s) && !Is(s, U'하') && rest >= 1 &&
      ((s.jung() == kVowelA && IsFirstAEomiChar(after[0])) ||
       ((s.jung() == kVowelAe || s.jung() == kVowelEo) && IsFirstEoEomiChar(after[0])))) {
    Scratch e;
    e.Push(s);
    e.Push(HangulOfSyllable(s.jung() == kVowelA ? U'아' : U'어'));
    e.PushRange(after, rest);
    if (TryEomi(ws, e, rest + 1, 0) != 0) return;
  }
  // A contracted past tense: 갔 = 가 + 았.
  const unsigned v = s.jung();
  if (chk != 0 && s.jong() == kFinalSsangSiot &&
      (v == kVowelA || v == kVowelAe || v == kVowelEo || v == kVowelE || v == kVowelYeo)) {
    Scratch e;
    e.Push(WithFinal(s, kNoFinal));
    const unsigned vowel = (v == kVowelAe || v == kVowelE || v == kVowelYeo) ? kVowelEo : v;
    e.Push(HANGUL::Make(kInitialIeung, vowel, kFinalSsangSiot));
    e.PushRange(after, rest);
    if (TryEomi(ws, e, rest + 1, 0) != 0) return;
  }
  // Imperatives 너라 / 거라, read as their regular forms.
  Scratch e;
  e.Push(s);
  e.PushRange(after, rest);
  if (rest >= 1) {
    HANGUL& next = e.u[1];
    if (Is(s, U'하') && next.cho() == kInitialIeung && next.jung() == kVowelYeo)
      next.set_jung(kVowelEo);
    else if (Is(s, U'오') && rest >= 2 && Is(next, U'너') && Is(e.u[2], U'라'))
      next = HangulOfSyllable(U'아');
    else if (s.jung() == kVowelA && rest >= 2 && Is(next, U'거') && Is(e.u[2], U'라'))
      next.set_cho(kInitialIeung);
  }
  TryEomi(ws, e, rest, chk);
}

// The irregular stems: the restoration puts the dictionary form back into
// the stem morpheme and rewrites a copy of the word, and the ending is
// checked from where the restoration leaves it. A restoration that fails
// ends the procedure: no ending is tried on a stem that was not put back.
void Restored(const Word& wd, const DIC_RESULT& m, unsigned code) {
  AnalysisWorkspace& ws = wd.ws;
  Scratch copy;
  copy.PushRange(wd.w, wd.n);
  const int last = m.len - 1;  // the stem's last syllable as written
  HANGUL* at = copy.u + last;
  const UWORD after = static_cast<UWORD>(wd.n - m.len);
  const UWORD stem_len = m.len;
  UWORD pos = static_cast<UWORD>(last), chk = 0;
  if (kSIrregularCodes.Has(code) || kDIrregularCodes.Has(code)) {  // ㅅ and ㄷ: 나아 = 낫 + 아, 들어 = 듣 + 어, 나은 = 낫 + ㄴ
    if (wd.n <= m.len || m.jong != 0) return;
    if ((kDIrregularCodes.Has(code) ? D_IrrProc(ws, at, after, stem_len) : S_IrrProc(ws, at, after, stem_len)) == 0)
      return;
    int p = last, c = 0;
    if (!SkipEpentheticEu(copy.u, copy.n, &p, &c)) return;
    pos = static_cast<UWORD>(p);
    chk = static_cast<UWORD>(c);
  } else if (kBIrregularCodes.Has(code)) {  // ㅂ: 추운 = 춥 + ㄴ, 도와 = 돕 + 아
    if (m.jong != 0 && wd.n >= 3 && m.len == wd.n && Is(wd.w[wd.n - 2], U'스') &&
        Is(wd.w[wd.n - 1], U'런')) {
      HANGUL n = LoneFinal(wd.w[wd.n - 1]);
      if (AddMorpheme(ws, &n, 1, "E5")) CountReading(ws);
      return;
    }
    if (m.jong != 0 || WholeWord(wd, m)) return;
    if (B_IrrProc(ws, at, after, stem_len, &pos, &chk) == 0) return;
  } else if (kHIrregularCodes.Has(code)) {  // ㅎ: the rewritten syllable begins the ending
    if (wd.n <= m.len && m.jong == 0) return;
    if (H_IrrProc(ws, at, after, stem_len, &pos, &chk) == 0) return;
    --pos;
  } else if (kRueIrregularCodes.Has(code)) {  // 르: 불러 = 부르 + 어, from the syllable before
    if (RUE_IrrProc(ws, at, after, stem_len, &pos) == 0) return;
    --pos;
  } else {  // ㅡ: 써서 = 쓰 + 어서 over the lengthened copy
    UWORD len = static_cast<UWORD>(copy.n);
    if (EU_IrrProc(ws, at, static_cast<UWORD>(after + 1), stem_len, &chk, &len) == 0) return;
    copy.n = len;
  }
  if (pos >= copy.n) return;
  Scratch e;
  e.PushRange(copy.u + pos, copy.n - pos);
  TryEomi(ws, e, copy.n - pos - 1, chk);
}

void Peo(const Word& wd, const DIC_RESULT& m) {
  AnalysisWorkspace& ws = wd.ws;
  const HANGUL at = wd.w[m.len - 1];
  if (at.cho() != kInitialPieup || at.jung() != kVowelEo) return;
  Stem(ws).Morpheme[m.len - 1].set_jung(kVowelU);
  const int rest = wd.n - m.len;
  Scratch e;
  e.Push(at);
  e.Push(HANGUL::Make(kInitialIeung, kVowelEo, at.jong()));
  e.PushRange(wd.w + m.len, rest);
  TryEomi(ws, e, rest + 1, at.jong() == kFinalSsangSiot ? 0 : m.jong);
}

void Reo(const Word& wd, const DIC_RESULT& m) {
  AnalysisWorkspace& ws = wd.ws;
  if (wd.n <= m.len && m.jong == 0) return;
  const int rest = wd.n - m.len;
  Scratch e;
  e.PushRange(wd.w + m.len - 1, rest + 1);
  if (rest >= 1 && e.u[1].cho() == kInitialRieul && e.u[1].jung() == kVowelEo) {  // 러
    e.u[1].set_cho(kInitialIeung);
    TryEomi(ws, e, rest, 0);
  } else {
    TryEomi(ws, e, rest, m.jong);
  }
}

void Rieul(const Word& wd, const DIC_RESULT& m) {
  AnalysisWorkspace& ws = wd.ws;
  if (wd.n <= m.len && m.jong == 0) return;
  const HANGUL last = wd.w[m.len - 1];
  if (m.jong != 0) {
    if (last.jong() != kFinalNieun && last.jong() != kFinalRieul && last.jong() != kFinalBieup)
      return;
  } else {
    const HANGUL next = wd.w[m.len];
    if (next.cho() != kInitialNieun && next.cho() != kInitialBieup && next.cho() != kInitialSiot &&
        !Is(next, U'오'))
      return;
  }
  Stem(ws).Morpheme[m.len - 1].set_jong(kFinalRieul);
  const int rest = wd.n - m.len;
  Scratch e;
  e.PushRange(wd.w + m.len - 1, rest + 1);
  TryEomi(ws, e, rest, m.jong);
}

// 해, 와, 줘, 기다려, 돼: the stem's last syllable rewritten, the contracted
// vowel restored as the ending's first syllable.
void Contracted(const Word& wd, const DIC_RESULT& m, unsigned code) {
  AnalysisWorkspace& ws = wd.ws;
  const HANGUL written = wd.w[m.len - 1];
  if (HasFinal(written) && written.jong() != kFinalSsangSiot) return;
  HANGUL stem = WithFinal(written, kNoFinal);
  unsigned vowel = kVowelEo;
  if (kHaContractedCodes.Has(code)) {
    stem = HangulOfSyllable(U'하');
  } else if (kWaWoContractedCodes.Has(code)) {
    if (written.jung() == kVowelWa) {
      stem.set_jung(kVowelO);
      vowel = kVowelA;
    } else if (written.jung() == kVowelWo) {
      stem.set_jung(kVowelU);
    } else {
      return;
    }
  } else if (kYeoContractedCodes.Has(code)) {
    stem.set_jung(kVowelI);
  } else {
    stem.set_jung(kVowelOe);
  }
  Stem(ws).Morpheme[m.len - 1] = stem;
  const int rest = wd.n - m.len;
  Scratch e;
  e.Push(stem);
  e.Push(HANGUL::Make(kInitialIeung, vowel, written.jong()));
  e.PushRange(wd.w + m.len, rest);
  TryEomi(ws, e, rest + 1, 0);
}

void AnalyseMatch(Word& wd, int index) {
  AnalysisWorkspace& ws = wd.ws;
  const DIC_RESULT& m = wd.matches[index];
  const unsigned code = m.info[0];
  if (kAdverbCodes.Has(code)) return Adverb(wd, m);
  if (code == kInterjectionCode) {
    if (WholeWord(wd, m)) CountReading(ws);
    return;
  }
  if (kAdnominalCodes.Has(code)) return Adnominal(wd, m);
  if (IsNounCode(code)) return Noun(wd, index);
  if (kRegularStemCodes.Has(code)) return Regular(wd, m);
  if (kSIrregularCodes.Has(code) || kDIrregularCodes.Has(code) || kBIrregularCodes.Has(code) ||
      kHIrregularCodes.Has(code) || kRueIrregularCodes.Has(code) || kEuIrregularCodes.Has(code))
    return Restored(wd, m, code);
  if (kPeoCodes.Has(code)) return Peo(wd, m);
  if (kReoCodes.Has(code)) return Reo(wd, m);
  if (kRieulDroppingCodes.Has(code)) return Rieul(wd, m);
  if (kHaContractedCodes.Has(code) || kWaWoContractedCodes.Has(code) ||
      kYeoContractedCodes.Has(code) || kWaeContractedCodes.Has(code))
    return Contracted(wd, m, code);
}

}  // namespace

DWORD KAnalysisWord(AnalysisWorkspace& ws, const HANGUL* h_word, UWORD h_word_len, DIC_RESULT* dic_result,
                    UWORD dic_res_idx, DWORD mode) {
  ws.MorpResult_Index = 0;
  if (h_word_len == 0 || h_word_len > kMaxWordUnits) return 0;
  Word wd(ws);
  std::copy(h_word, h_word + h_word_len, wd.w);
  wd.n = h_word_len;
  wd.matches = dic_result;
  wd.count = std::min<int>(dic_res_idx, kMaxDicResults);
  wd.mode = mode;
  for (int i = wd.count - 1; i >= 0 && ws.MorpResult_Index < kMaxReadings; --i) {
    const unsigned first = dic_result[i].info[0];
    ws.Morpheme_Index = 0;
    if (mode == kUnitNounMode && first != kUnitNounCode) continue;
    if (mode == kNounMode && !IsNounCode(first)) continue;
    if (!StartReading(wd, dic_result[i])) continue;
    AnalyseMatch(wd, i);
  }
  return ws.MorpResult_Index > 0 ? 1 : 0;
}

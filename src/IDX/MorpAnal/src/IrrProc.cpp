// The irregular-stem restorations. The dictionary keeps an irregular stem in
// the shape it takes before a vowel-initial ending; each restoration puts the
// dictionary form back into the stem morpheme (the last morpheme of the
// reading under construction) and, where the ending was contracted into the
// stem, rewrites the caller's scratch copy so that the ending check sees the
// ending in its basic shape. A restoration whose condition fails changes
// nothing, neither the morpheme nor the copy nor the out values.
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/WordAnalysisSupport.h"

namespace {

// The stem morpheme's units, or null when there is no reading under
// construction or the stem is not pre_morp_len units long.
HANGUL* StemUnits(AnalysisWorkspace& ws, UWORD pre_morp_len) {
  if (ws.MorpResult_Index >= kMaxReadings || ws.Morpheme_Index == 0 || pre_morp_len == 0 ||
      pre_morp_len > kMaxMorphemeUnits)
    return nullptr;
  tMORP_ITEM& stem = ws.MorpResult[ws.MorpResult_Index].MI[ws.Morpheme_Index - 1];
  if (MorphemeLength(stem) < pre_morp_len) return nullptr;
  return stem.Morpheme;
}

bool IeungWith(HANGUL u, unsigned vowel) {
  return u.cho() == kInitialIeung && u.jung() == vowel;
}

// The next syllable begins an ending of the 아 / 어 / 으 kind.
bool VowelEndingFollows(const HANGUL* h_word, UWORD h_word_len) {
  if (h_word_len < 1) return false;
  const HANGUL next = h_word[1];
  return IeungWith(next, kVowelA) || IeungWith(next, kVowelEo) || IeungWith(next, kVowelEu);
}

// Vowels of a syllable whose harmony asks for 아 rather than 어.
bool BrightVowel(unsigned v) {
  return v == kVowelA || v == kVowelAe || v == kVowelYa || v == kVowelYae || v == kVowelO ||
         v == kVowelWa || v == kVowelWae || v == kVowelOe || v == kVowelYo;
}

// ㅅ- and ㄷ-irregulars differ only in the final put back.
DWORD RestoreFinal(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD pre_morp_len, unsigned final) {
  HANGUL* stem = StemUnits(ws, pre_morp_len);
  if (stem == nullptr || !VowelEndingFollows(h_word, h_word_len)) return 0;
  stem[pre_morp_len - 1].set_jong(final);
  return 1;
}

}  // namespace

DWORD S_IrrProc(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD pre_morp_len) {
  return RestoreFinal(ws, h_word, h_word_len, pre_morp_len, kFinalSiot);
}

DWORD D_IrrProc(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD pre_morp_len) {
  return RestoreFinal(ws, h_word, h_word_len, pre_morp_len, kFinalDigeut);
}

// 고운 = 곱 + ㄴ, 추워 = 춥 + 어, 도와 = 돕 + 아.
DWORD B_IrrProc(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD pre_morp_len, UWORD* s_pos,
                UWORD* jong) {
  HANGUL* stem = StemUnits(ws, pre_morp_len);
  if (stem == nullptr || h_word_len < 1) return 0;
  HANGUL& next = h_word[1];
  if (IeungWith(next, kVowelU)) {
    // A bare 우 at the word's end leaves no ending to read.
    if (!HasFinal(next) && h_word_len == 1) return 0;
    stem[pre_morp_len - 1].set_jong(kFinalBieup);
    ++*s_pos;
    *jong = HasFinal(next) ? 1 : 0;
    return 1;
  }
  if (IeungWith(next, kVowelWa)) {
    // Only 돕다 and 곱다 keep the bright 와.
    const HANGUL written = h_word[0];
    if (pre_morp_len != 1 || written.jung() != kVowelO ||
        (written.cho() != kInitialDigeut && written.cho() != kInitialGiyeok))
      return 0;
    stem[0].set_jong(kFinalBieup);
    next.set_jung(kVowelA);
    *jong = 0;
    return 1;
  }
  if (IeungWith(next, kVowelWo)) {
    stem[pre_morp_len - 1].set_jong(kFinalBieup);
    next.set_jung(kVowelEo);
    *jong = 0;
    return 1;
  }
  return 0;
}

// 파란 = 파랗 + ㄴ, 파래 = 파랗 + 아, 누래 = 누렇 + 어, 하얘 = 하얗 + 아.
DWORD H_IrrProc(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD pre_morp_len, UWORD* s_pos,
                UWORD* jong) {
  HANGUL* stem = StemUnits(ws, pre_morp_len);
  if (stem == nullptr || pre_morp_len < 2) return 0;
  HANGUL& w = h_word[0];
  const unsigned v = w.jung();
  HANGUL& last = stem[pre_morp_len - 1];
  if (v != kVowelAe && v != kVowelYae && v != kVowelYe) {
    // The ending is the final the stem syllable carries.
    if (!HasFinal(w)) return 0;
    last.set_jong(kFinalHieut);
    *jong = 1;
    ++*s_pos;
    return 1;
  }
  // ㅐ comes from 아/어 fused into the stem syllable, ㅒ and ㅖ from 야/여
  // (하얘, 허예), so only those begin with ㅇ.
  const bool from_ya = v != kVowelAe;
  if ((w.cho() == kInitialIeung) != from_ya) return 0;
  int deciding = pre_morp_len - 2;
  const unsigned before = stem[deciding].jung();
  if (pre_morp_len > 2 && (before == kVowelEu || before == kVowelI)) --deciding;
  const bool bright = BrightVowel(stem[deciding].jung());
  if (from_ya)
    last.set_jung(bright ? kVowelYa : kVowelYeo);
  else
    last.set_jung(bright ? kVowelA : kVowelEo);
  last.set_jong(kFinalHieut);
  w.set_cho(kInitialIeung);
  w.set_jung(bright ? kVowelA : kVowelEo);
  *jong = HasFinal(w) && w.jong() != kFinalSsangSiot ? 1 : 0;
  return 1;
}

// 불러 = 부르 + 어, 빨라 = 빠르 + 아.
DWORD RUE_IrrProc(AnalysisWorkspace& ws, HANGUL* h_word, UWORD, UWORD pre_morp_len, UWORD*) {
  HANGUL* stem = StemUnits(ws, pre_morp_len);
  if (stem == nullptr || pre_morp_len < 2) return 0;
  stem[pre_morp_len - 2].set_jong(kNoFinal);
  stem[pre_morp_len - 1] = HANGUL::Make(kInitialRieul, kVowelEu, kNoFinal);
  h_word[0].set_cho(kInitialIeung);
  return 1;
}

// 써 = 쓰 + 어, 썼 = 쓰 + 었: the fused vowel comes back as a syllable of
// its own after the stem syllable.
DWORD EU_IrrProc(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD pre_morp_len, UWORD* jong,
                 UWORD* new_len) {
  HANGUL* stem = StemUnits(ws, pre_morp_len);
  if (stem == nullptr || h_word_len < 1) return 0;
  const HANGUL written = h_word[0];
  if (HasFinal(written) && written.jong() != kFinalSsangSiot) return 0;
  // The copy is bounded; a word at the bound is not lengthened.
  if (*new_len >= kMaxWordUnits) return 0;
  stem[pre_morp_len - 1].set_jung(kVowelEu);
  for (int i = h_word_len; i > 1; --i) h_word[i] = h_word[i - 1];
  h_word[1] = HANGUL::Make(kInitialIeung, written.jung(), written.jong());
  ++*new_len;
  *jong = 0;
  return 1;
}

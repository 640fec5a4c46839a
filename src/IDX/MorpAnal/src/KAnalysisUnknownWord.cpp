#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/src/KAnalysisUnknownWord.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <type_traits>

#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/src/ConvertJo2Wan.h"
#include "IDX/MorpAnal/src/IrregularStems.h"
#include "IDX/MorpAnal/src/WordAnalysisSupport.h"

namespace {

// The size of the corpus the tail and boundary counts were taken from.
constexpr double kCorpusCount = 17923452.0;
// A noun tail that scores above this leaves the predicate tails untried.
constexpr double kNounTailEnough = 0.18;
// No further tail (noun tails) or alternative (predicate tails) is taken once
// a result holds this many readings: the two best noun tails, the predicate
// readings (at most three an alternative) and the whole word then stay within
// kMaxUnknownReadings.
constexpr int kEnoughReadings = 14;


bool IsSyllable(HANGUL u, std::u32string_view syllables) {
  return std::any_of(syllables.begin(), syllables.end(),
                     [u](char32_t s) { return SyllableCode(s) == u.j_code; });
}

// A tail's content: its analysis text and its count.
struct TailContent {
  std::string_view analysis;
  long long count = 0;
};

// buf holds a content of at most 255 bytes and its NUL.
using ContentBuffer = char[256];

TailContent ReadContent(const TAILDIC_RESULT& r, int mode, ContentBuffer& buf) {
  GetTAILContent(AnalysisDictionaries(), r.InfoStart, r.InfoLen, buf, mode);
  std::string_view text(buf, strnlen(buf, sizeof buf));
  TailContent c{text, 0};
  if (std::size_t amp = text.find('&'); amp != std::string_view::npos) {
    c.analysis = text.substr(0, amp);
    std::string_view digits = text.substr(amp + 1);
    std::from_chars(digits.data(), digits.data() + digits.size(), c.count);
  }
  return c;
}

// Calls f for each non-empty alternative of an analysis text, in order,
// while f returns true.
template <class F>
void ForEachAlternative(std::string_view analysis, F f) {
  while (!analysis.empty()) {
    std::size_t end = analysis.find('_');
    std::string_view alt = analysis.substr(0, end);
    if (!alt.empty() && !f(alt)) return;
    if (end == std::string_view::npos) return;
    analysis.remove_prefix(end + 1);
  }
}

void CopyReading(tMORP_RESULT& dst, const tMORP_RESULT& src) {
  dst.nMorp = src.nMorp;
  std::copy(src.MI, src.MI + src.nMorp, dst.MI);
  dst.prev = 0;
}

// The next reading of res, emptied; nullptr when res is full.
tMORP_RESULT* NewReading(UK_MORP_RES& res) {
  if (res.MorpRes_num >= kMaxUnknownReadings) return nullptr;
  tMORP_RESULT& r = res.UK_MorpResult[res.MorpRes_num];
  r.nMorp = 0;
  return &r;
}

bool AddUnits(tMORP_RESULT& r, const HANGUL* units, int n, const char* label) {
  if (r.nMorp >= kMaxMorphemes || !SetMorpheme(r.MI[r.nMorp], units, n, label)) return false;
  ++r.nMorp;
  return true;
}

// Saves one reading: the stem (with its last unit replaced by last) under
// stem_label, then the parsed morphemes, whose texts are left empty when
// they do not convert.
void SaveReading(UK_MORP_RES& res, const HANGUL* stem, int stem_len, HANGUL last,
                 const char* stem_label, const MORPHEME* morps, int count) {
  tMORP_RESULT* r = NewReading(res);
  if (r == nullptr || stem_len > kMaxMorphemeUnits) return;
  HANGUL units[kMaxMorphemeUnits];
  std::copy(stem, stem + stem_len, units);
  if (stem_len > 0) units[stem_len - 1] = last;
  if (!AddUnits(*r, units, stem_len, stem_label)) return;
  for (int i = 0; i < count; ++i) {
    int n = Wan2Jo(reinterpret_cast<const char*>(morps[i].Morp), units, kMaxMorphemeUnits);
    if (!AddUnits(*r, units, n, morps[i].Tag)) return;
  }
  ++res.MorpRes_num;
}

DWORD SaveNounTail(UK_MORP_RES& res, const HANGUL* w, int n, int t, std::string_view content) {
  const int s = n - t;
  DWORD result = 1;
  ForEachAlternative(content, [&](std::string_view alt) {
    MORPHEME morps[kMaxTailMorphemes];
    const int count = ParseMorpStr(alt, morps);
    // A particle that does not fit the stem's last syllable, and tails and
    // stems that are more often a predicate's, stop the tail.
    if ((morps[0].Tag[0] == 'j' && CheckJosa(w, static_cast<UWORD>(s), 0) == 0) ||
        IsSyllable(w[s], U"서고라") || (s > 0 && IsSyllable(w[s - 1], U"으므또")) ||
        (t == 1 && w[n - 1] == HangulOfSyllable(U'다') && n > 3)) {
      result = 0;
      return false;
    }
    SaveReading(res, w, s, s > 0 ? w[s - 1] : HANGUL{}, "nuk", morps, count);
    return res.MorpRes_num < kEnoughReadings;
  });
  return result;
}

bool IeungWith(HANGUL u, unsigned vowel) { return u.cho() == kInitialIeung && u.jung() == vowel; }

HANGUL Bare(HANGUL u) { return WithFinal(u, kNoFinal); }

// The stems a predicate alternative reads: the units up to t0, with t0
// replaced, or (len one less) the units before t0. Empty when no rule takes
// the alternative.
struct StemChoice {
  int count = 0;
  int len[3];
  HANGUL last[3];
  void Add(int l, HANGUL u) {
    len[count] = l;
    last[count] = u;
    ++count;
  }
};

StemChoice PredicateStems(const HANGUL* w, int s0, HANGUL t1, HANGUL e0) {
  const HANGUL t0 = w[s0];
  const int len = s0 + 1;
  StemChoice c;
  const unsigned v = t0.jung();
  if (t1 == e0) {
    c.Add(len, t0);
    if (IsSyllable(e0, U"아어었았")) {
      if (is_S_bul(t0))
        c.Add(len, WithFinal(t0, kFinalSiot));
      else if (is_D_bul(t0))
        c.Add(len, WithFinal(t0, kFinalDigeut));
    }
    if (e0.cho() == kInitialNieun && is_R_bul(t0)) c.Add(len, WithFinal(t0, kFinalRieul));
    return c;
  }
  if ((v == kVowelWa && IeungWith(e0, kVowelA)) || (v == kVowelWo && IeungWith(e0, kVowelEo)) ||
      (v == kVowelYeo && IeungWith(e0, kVowelEo)) ||
      (IeungWith(t0, kVowelWae) && IeungWith(e0, kVowelEo))) {
    const unsigned to = v == kVowelWa ? kVowelO : v == kVowelWo ? kVowelU
                      : v == kVowelYeo ? kVowelI : kVowelOe;
    c.Add(len, Bare(WithVowel(t0, to)));
    return c;
  }
  if (e0.cho() == kInitialFill && e0.jung() == kVowelFill &&
      (e0.jong() == kFinalNieun || e0.jong() == kFinalRieul || e0.jong() == kFinalMieum ||
       e0.jong() == kFinalBieup)) {
    if (IeungWith(t0, kVowelEu) && HasFinal(t0)) {
      if (s0 > 0) c.Add(s0, w[s0 - 1]);
    } else {
      c.Add(len, Bare(t0));
    }
    return c;
  }
  const HANGUL eo = HangulOfSyllable(U'어'), eot = HangulOfSyllable(U'었');
  if ((t0 == HangulOfSyllable(U'해') && e0 == eo) ||
      (t0 == HangulOfSyllable(U'했') && e0 == eot)) {
    c.Add(len, Bare(WithVowel(t0, kVowelA)));
    return c;
  }
  if ((t0 == HangulOfSyllable(U'퍼') && e0 == eo) ||
      (t0 == HangulOfSyllable(U'펐') && e0 == eot)) {
    c.Add(len, Bare(WithVowel(t0, kVowelU)));
    return c;
  }
  if (is_EU_bul(Bare(t0))) {
    c.Add(len, Bare(WithVowel(t0, kVowelEu)));
    return c;
  }
  if (!is_B_bul(t0)) {
    c.Add(len, t0);
    return c;
  }
  if ((IsSyllable(t1, U"와왔") && (v == kVowelO || v == kVowelA) && IsSyllable(e0, U"아았")) ||
      (IsSyllable(t1, U"워웠") &&
       (v == kVowelO || v == kVowelA || v == kVowelU || v == kVowelEo) &&
       IsSyllable(e0, U"어었")) ||
      IsSyllable(t1, U"운울우오"))
    c.Add(len, WithFinal(t0, kFinalBieup));
  return c;
}

DWORD SavePredicateTail(UK_MORP_RES& res, const HANGUL* w, int n, int t,
                        std::string_view content) {
  const int s0 = n - t;
  const HANGUL t1 = t >= 2 ? w[s0 + 1] : HANGUL{};
  DWORD result = 1;
  ForEachAlternative(content, [&](std::string_view alt) {
    if (res.MorpRes_num >= kEnoughReadings) return false;
    const std::size_t bar = alt.find('|');
    std::string_view tag = alt.substr(0, bar);
    std::string_view list = bar == std::string_view::npos ? std::string_view() : alt.substr(bar + 1);
    char stem_label[128];
    const std::size_t tag_len = std::min(tag.size(), sizeof stem_label - 1);
    std::memcpy(stem_label, tag.data(), tag_len);
    stem_label[tag_len] = '\0';
    MORPHEME morps[kMaxTailMorphemes];
    const int count = ParseMorpStr(list, morps);
    HANGUL first[kMaxMorphemeUnits];
    if (ConvertWan2Jo(reinterpret_cast<const char*>(morps[0].Morp), first, kMaxMorphemeUnits) ==
        0) {
      result = 0;
      return false;
    }
    if (t < 2) return true;
    const StemChoice stems = PredicateStems(w, s0, t1, first[0]);
    for (int i = 0; i < stems.count; ++i)
      SaveReading(res, w, stems.len[i], stems.last[i], stem_label, morps, count);
    return true;
  });
  return result;
}

// Scores the noun tails that end the word into the workspace's Working table
// and copies the readings of the two best into Final; returns the best score (0 without a
// scored tail).
double ScoreNounTails(AnalysisWorkspace& ws, const HANGUL* rev, const HANGUL* w, int n) {
  TAILDIC_RESULT tails[kMaxTailResults];
  std::uint16_t count = 0;
  if (SearchTAILDic(AnalysisDictionaries(), rev, n, GetTailHeaderIndex(rev[0]), tails, &count, kNounTail) == 0 ||
      count == 0 || tails[count - 1].len >= n)
    return 0;
  ws.Working.MorpRes_num = 0;
  TAIL_PROB probs[kMaxTailResults];
  int scored = 0;
  for (int i = count - 1; i >= 0; --i) {
    const int t = tails[i].len;
    // The boundary pair: the tail's first syllable and the one before it.
    long long boundary = 0;
    TAILDIC_RESULT pairs[kMaxTailResults];
    std::uint16_t pair_count = 0;
    ContentBuffer buf;
    if (SearchTAILDic(AnalysisDictionaries(), rev + t - 1, 2, GetTailHeaderIndex(rev[t - 1]), pairs, &pair_count,
                      kBoundaryTail) != 0)
      boundary = ReadContent(pairs[pair_count - 1], kBoundaryTail, buf).count;
    const TailContent tail = ReadContent(tails[i], kNounTail, buf);
    TAIL_PROB& p = probs[scored++];
    p.P = 0.7 * (static_cast<double>(t) / n) + 0.2 * (tail.count / kCorpusCount) +
          0.1 * (boundary / kCorpusCount);
    p.from = ws.Working.MorpRes_num;
    SaveUnknownMARes(&ws.Working, w, static_cast<UWORD>(n), &tails[i], tail.analysis,
                     kSaveNounTail);
    p.to = ws.Working.MorpRes_num - 1;
    if (ws.Working.MorpRes_num >= kEnoughReadings) break;
  }
  std::stable_sort(probs, probs + scored,
                   [](const TAIL_PROB& a, const TAIL_PROB& b) { return compare_prob(a, b) < 0; });
  for (int k = 0; k < std::min(scored, 2); ++k)
    for (int r = probs[k].from; r <= probs[k].to; ++r) {
      tMORP_RESULT* dst = NewReading(ws.Final);
      if (dst == nullptr) break;
      CopyReading(*dst, ws.Working.UK_MorpResult[r]);
      ++ws.Final.MorpRes_num;
    }
  return probs[0].P;
}

void SavePredicateTails(AnalysisWorkspace& ws, const HANGUL* rev, const HANGUL* w, int n) {
  TAILDIC_RESULT tails[kMaxTailResults];
  std::uint16_t count = 0;
  if (SearchTAILDic(AnalysisDictionaries(), rev, n, GetTailHeaderIndex(rev[0]), tails, &count, kPredicateTail) == 0 ||
      count == 0 || tails[count - 1].len >= n)
    return;
  for (int i = count - 1; i >= 0; --i) {
    ContentBuffer buf;
    SaveUnknownMARes(&ws.Final, w, static_cast<UWORD>(n), &tails[i],
                     ReadContent(tails[i], kPredicateTail, buf).analysis, kSavePredicateTail);
  }
}

}  // namespace

int ParseMorpStr(std::string_view str, MORPHEME* morps) {
  constexpr std::size_t kField = sizeof(MORPHEME::Morp) - 1;
  static_assert(sizeof(MORPHEME::Tag) - 1 == kField);
  int k = 0;
  std::size_t len = 0;
  bool in_tag = false, full = false;
  auto field = [&]() -> char* {
    return in_tag ? morps[k].Tag : reinterpret_cast<char*>(morps[k].Morp);
  };
  auto end_field = [&] { field()[len] = '\0'; };
  auto put = [&](const char* bytes, std::size_t n) {
    // A field is cut after its last whole character.
    if (full || len + n > kField) {
      full = true;
      return;
    }
    std::memcpy(field() + len, bytes, n);
    len += n;
  };
  morps[0].Morp[0] = 0;
  morps[0].Tag[0] = '\0';
  for (std::size_t i = 0; i < str.size();) {
    const unsigned char c = static_cast<unsigned char>(str[i]);
    if (c >= 0x80) {
      if (i + 1 == str.size()) break;  // a lone lead byte
      put(str.data() + i, 2);
      i += 2;
    } else if (c == '/') {
      if (!in_tag) {
        end_field();
        in_tag = true;
        len = 0;
        full = false;
      }
      ++i;
    } else if (c == '+') {
      end_field();
      if (k + 1 == kMaxTailMorphemes) return kMaxTailMorphemes;
      ++k;
      morps[k].Morp[0] = 0;
      morps[k].Tag[0] = '\0';
      in_tag = false;
      len = 0;
      full = false;
      ++i;
    } else {
      put(str.data() + i, 1);
      ++i;
    }
  }
  end_field();
  return k + 1;
}

DWORD SaveUnknownMARes(UK_MORP_RES* morp_res, const HANGUL* h_word, UWORD h_word_len,
                       const TAILDIC_RESULT* t_dic_res, std::string_view MARContent,
                       DWORD mode) {
  const int n = h_word_len, t = t_dic_res->len;
  if (t < 1 || t > n) return 0;
  if (mode == kSaveNounTail) return SaveNounTail(*morp_res, h_word, n, t, MARContent);
  if (mode == kSavePredicateTail) return SavePredicateTail(*morp_res, h_word, n, t, MARContent);
  return 0;
}

int compare_prob(const TAIL_PROB& node1, const TAIL_PROB& node2) {
  if (node1.P > node2.P) return -1;
  if (node1.P < node2.P) return 1;
  return 0;
}

void ReverseWord(HANGUL* dest, const HANGUL* src, int src_len) {
  std::reverse_copy(src, src + src_len, dest);
}

DWORD CopyMorpResult(AnalysisWorkspace& ws, const UK_MORP_RES& morp_result) {
  for (int i = 0; i < morp_result.MorpRes_num && ws.MorpResult_Index < kMaxReadings; ++i)
    CopyReading(ws.MorpResult[ws.MorpResult_Index++], morp_result.UK_MorpResult[i]);
  return 1;
}

DWORD KAnalysisUnknownWord(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len) {
  const int n = h_word_len;
  ws.Final.MorpRes_num = 0;
  if (n > 0 && n <= kMaxMorphemeUnits) {
    HANGUL rev[kMaxMorphemeUnits];
    ReverseWord(rev, h_word, n);
    const double best = ScoreNounTails(ws, rev, h_word, n);
    if (!ws.hanja_or_digit && best <= kNounTailEnough)
      SavePredicateTails(ws, rev, h_word, n);
    if (tMORP_RESULT* r = NewReading(ws.Final); r != nullptr && AddUnits(*r, h_word, n, "nuk"))
      ++ws.Final.MorpRes_num;
  }
  CopyMorpResult(ws, ws.Final);
  return 1;
}

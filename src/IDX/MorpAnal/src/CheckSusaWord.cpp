#include "IDX/MorpAnal/src/CheckSusaWord.h"

#include <cstring>

#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/SusaSearch.h"
#include "IDX/MorpAnal/src/WordAnalysisSupport.h"

namespace {

constexpr int kMaxSegments = 128;
// The bound noun after a compound unit's first syllable carries the one
// dictionary code of a common noun.
constexpr char kBoundNounLabel[] = {kBoundNounCode, 0};
constexpr HANGUL kI = HangulOfSyllable(U'이');
constexpr HANGUL kYeo = HangulOfSyllable(U'여');
constexpr HANGUL kSip = HangulOfSyllable(U'십');

// Two-syllable units that also read as their first syllable followed by a
// particle or by the copula and an ending (주일: 주 + 이 + ㄹ).
struct SecondReading {
  HANGUL first, second;
  const char* label;
  bool final_apart;  // the second syllable's final is an ending of its own
};
constexpr SecondReading kSecondReadings[] = {
    {HangulOfSyllable(U'기'), HangulOfSyllable(U'가'), "J1", false},
    {HangulOfSyllable(U'년'), HangulOfSyllable(U'도'), "J6", false},
    {HangulOfSyllable(U'동'), HangulOfSyllable(U'이'), "J1", false},
    {HangulOfSyllable(U'주'), HangulOfSyllable(U'일'), "IDA", true},
};

// The word twice: text for the table searches, units for the results.
struct Word {
  AnalysisWorkspace& ws;
  const char* text;
  const HANGUL* units;
  int len;
};

struct Piece {
  const HANGUL* units;
  int len;
  const char* label;
};

void Store(tMORP_RESULT& reading, const Piece* pieces, int n) {
  for (int i = 0; i < n; ++i)
    SetMorpheme(reading.MI[i], pieces[i].units, pieces[i].len, pieces[i].label);
  reading.nMorp = static_cast<UWORD>(n);
  reading.prev = 0;
}

// The numeral segments found so far.
struct Segments {
  tSTATSUSA seg[kMaxSegments];
  int count = 0;
  int consumed = 0;  // syllables
  WORD last = 0;     // class of the last segment

  // False, leaving the numeral as it stands, when there is no room.
  bool Append(const tSUSAWORD& row) {
    if (count == kMaxSegments) return false;
    std::memcpy(seg[count].Str, row.Str, sizeof row.Str);
    seg[count++].mode = static_cast<UWORD>(row.info);
    consumed += row.len;
    last = row.info;
    return true;
  }
};

bool AfterNoun(const Word& w, int from) {
  return TopicMorpAnal(w.ws, w.units + from, static_cast<UWORD>(w.len - from), kAfterNounMode,
                       w.units[from - 1].jong()) != 0;
}

// A word whose dictionary prefix is longer than a one-syllable numeral is
// that word (세계), not a numeral.
bool LongerDictionaryWord(const Word& w) {
  return TopicMorpAnal(w.ws, w.units, static_cast<UWORD>(w.len), kLongestPrefixMode, kNoFinal) > 1;
}

// Pairs that cannot continue one numeral: 셋 after 삼, 삼 after 셋, 세 after 백.
bool EndsNumeral(WORD last, WORD next) {
  return (next == kSinoDigit && last == kNativeCardinal) ||
         (next == kNativeCardinal && last == kSinoDigit) ||
         (next == kNativeDeterminer && last == kPowerOfTen);
}

int StoreNumeralAlone(const Word& w, int numeral, tMORP_RESULT* out, UWORD* count) {
  const Piece susa{w.units, numeral, "SUSA"};
  Store(out[0], &susa, 1);
  *count = 1;
  return 1;
}

// The numeral, its marker when it has one, and the unit (its first syllable
// and the bound-noun rest when idx is 1) as reading 0; a second reading when
// the unit ends the word and is one of the four that split. Returns the
// number of readings stored.
int StoreUnitReadings(const Word& w, int numeral, bool marker, int unit_len, UWORD idx,
                      tMORP_RESULT* out) {
  const HANGUL* unit = w.units + numeral + (marker ? 1 : 0);
  Piece pieces[5];
  int n = 0;
  pieces[n++] = {w.units, numeral, "SUSA"};
  if (marker) pieces[n++] = {w.units + numeral, 1, "PRE_UNIT"};
  const int head = idx != 0 ? idx : unit_len;
  pieces[n++] = {unit, head, "UNIT"};
  if (head < unit_len) pieces[n++] = {unit + head, unit_len - head, kBoundNounLabel};
  Store(out[0], pieces, n);

  if (unit_len != 2 || unit + unit_len != w.units + w.len) return 1;
  for (const SecondReading& split : kSecondReadings) {
    if (!(unit[0] == split.first && unit[1] == split.second)) continue;
    const HANGUL apart[2] = {WithFinal(unit[1], kNoFinal), LoneFinal(unit[1])};
    n = marker ? 2 : 1;
    pieces[n++] = {unit, 1, "UNIT"};
    if (!split.final_apart) {
      pieces[n++] = {unit + 1, 1, split.label};
    } else {
      pieces[n++] = {&apart[0], 1, split.label};
      pieces[n++] = {&apart[1], 1, "E5"};
    }
    Store(out[1], pieces, n);
    return 2;
  }
  return 1;
}

// What follows the numeral: an approximate 여 (mode 2 only, after classes
// 105 and 107), a unit and what follows it; in mode 2 the numeral alone when
// what follows it analyses.
int EndOfNumeral(const Word& w, int numeral, WORD last, int mode, tMORP_RESULT* out,
                 UWORD* count) {
  const bool marker = mode == 2 && (last == kApproximate || last == kPowerOfTen) &&
                      numeral < w.len && w.units[numeral] == kYeo;
  const int unit_at = numeral + (marker ? 1 : 0);
  UWORD idx = 0;
  const int unit_len = SusaUnitSearch(w.units + unit_at, w.len - unit_at, &idx);
  if (unit_len > 0) {
    const int after = unit_at + unit_len;
    const int stored = StoreUnitReadings(w, numeral, marker, unit_len, idx, out);
    if (after == w.len) {
      *count = static_cast<UWORD>(stored);
      return 1;
    }
    if (AfterNoun(w, after)) {
      *count = 1;
      return 1;
    }
  }
  if (mode != 2) return 0;
  if (AfterNoun(w, numeral) ||
      TopicMorpAnal(w.ws, w.units + numeral, static_cast<UWORD>(w.len - numeral), kNounMode,
                    w.units[numeral - 1].jong()) != 0)
    return StoreNumeralAlone(w, numeral, out, count);
  return 0;
}

// The word begins with numeral words: they are joined while each pair may
// follow one another.
int NumeralWords(const Word& w, const tSUSAWORD& first, tMORP_RESULT* out, UWORD* count) {
  Segments s;
  s.Append(first);
  for (;;) {
    if (s.consumed == w.len) {
      if (w.len == 1 && w.units[0] == kI) return 0;
      return StoreNumeralAlone(w, w.len, out, count);
    }
    const bool one_syllable = s.consumed == 1;
    if (s.last == kNativeDeterminer || s.last == kApproximate || s.last == kIndefinitePower) {
      if (one_syllable && LongerDictionaryWord(w)) return 0;
      break;
    }
    if (s.last == kMergedWithUnit) {
      if (!AfterNoun(w, s.consumed)) return 0;
      return StoreNumeralAlone(w, s.consumed, out, count);
    }
    int rows[kSusaMaxRowsPerSyllable];
    int n = 0;
    if (SusaSearch(w.text + 2 * s.consumed, rows, &n) == 0) {
      if (one_syllable && (w.units[0] == kI || LongerDictionaryWord(w))) return 0;
      break;
    }
    const tSUSAWORD& next = SusaWords[rows[n - 1]];
    if (EndsNumeral(s.last, next.info) || !s.Append(next)) break;
  }
  return EndOfNumeral(w, s.consumed, s.last, 2, out, count);
}

// The word begins with 몇 or 여러; 몇 takes powers of ten and 십 after it.
// Only a unit makes it a numeral.
int IndefiniteNumeral(const Word& w, int first_row, tMORP_RESULT* out, UWORD* count) {
  Segments s;
  s.Append(SusaWords[first_row]);
  if (s.consumed >= w.len) return 0;
  if (first_row == kSusaMyeotRow) {
    while (s.consumed < w.len) {
      int rows[kSusaMaxRowsPerSyllable];
      int n = 0;
      if (SusaSearch(w.text + 2 * s.consumed, rows, &n) == 0) break;
      const tSUSAWORD& next = SusaWords[rows[n - 1]];
      const bool sip = next.len == 1 && next.jStr[0] == kSip;
      if ((next.info != kPowerOfTen && !sip) || !s.Append(next)) break;
    }
  }
  return EndOfNumeral(w, s.consumed, s.last, 3, out, count);
}

}  // namespace

int CheckSusa(AnalysisWorkspace& ws, const char* word, const HANGUL* hword, int hword_len, int mode,
              const int* dres, int dres_idx, tMORP_RESULT* sMorpResult,
              UWORD* sMorpResult_Index) {
  // The text and the units are one word, which one morpheme must hold.
  if (dres_idx <= 0 || hword_len <= 0 || hword_len > kMaxMorphemeUnits ||
      std::strlen(word) < 2u * hword_len)
    return 0;
  const Word w{ws, word, hword, hword_len};
  const int row = dres[dres_idx - 1];
  if (mode == 2) return NumeralWords(w, SusaWords[row], sMorpResult, sMorpResult_Index);
  if (mode == 3) return IndefiniteNumeral(w, row, sMorpResult, sMorpResult_Index);
  return 0;
}

int CheckSusaWord(AnalysisWorkspace& ws, const HANGUL* hword, int hword_len, const char* word,
                  tMORP_RESULT* sMorpResult, UWORD* sMorpResult_Index) {
  *sMorpResult_Index = 0;
  if (word == nullptr || std::strlen(word) < 2) return 0;
  int rows[kSusaMaxRowsPerSyllable];
  int n = 0;
  const int found = SusaSearch(word, rows, &n);
  if (found == 0) return 0;
  return CheckSusa(ws, word, hword, hword_len, found == 1 ? 2 : 3, rows, n, sMorpResult,
                   sMorpResult_Index);
}

// The numeral analysis's built-in tables: the numeral words (SusaWords) with
// their first-syllable index (SusaWordsIndex), the unit nouns (DanWiNoun),
// and the record of one numeral segment found in a word (tSTATSUSA). The
// tables are built at compile time from their Hangul lists, with the KS X 1001
// codes of the analyser's syllable table; constant data, any thread.
#ifndef TARVINO_IDX_SUSATABLES_H_
#define TARVINO_IDX_SUSATABLES_H_

#include <array>
#include <cstdint>

#include "IDX/MorpAnal/dict/src/IdxTypes.h"
#include "IDX/MorpAnal/dict/src/HANGUL.h"

// Numeral classes, the info of a numeral word.
enum SusaClass : WORD {
  kSinoDigit = 101,       // 삼, 십
  kNativeCardinal = 102,  // 셋, 서른
  kNativeDeterminer = 103,  // 세, 두
  kMergedWithUnit = 104,  // 석달
  kApproximate = 105,     // 두세, 서너
  kIndefinitePower = 106,  // 수십
  kPowerOfTen = 107,      // 백, 만
  kIndefinite = 108,      // 수, 몇, 여러
};

constexpr int kSusaTextUnits = 20;  // syllables a table row can hold, with room

// One numeral word. Str is the KS X 1001 text (NUL-terminated), wStr the same
// codes lead byte high, jStr the Johab units, len the syllables; num, a value
// text, is kept for the record's sake and left empty.
struct tSUSAWORD {
  UBYTE Str[kSusaTextUnits];
  std::uint16_t wStr[kSusaTextUnits];
  HANGUL jStr[kSusaTextUnits];
  UWORD len;
  UBYTE num[kSusaTextUnits];
  WORD info;
};

// The rows of SusaWords that begin with one syllable (fChar, its KS X 1001
// code with the lead byte high).
struct tSUSAINDEX {
  std::uint16_t fChar;
  DWORD idx;
  UWORD num;
};

// One unit noun; idx 1 when only its first syllable is the unit and the rest
// is a bound noun (개국: 개 + 국).
struct tUNITNOUN {
  UBYTE Str[kSusaTextUnits];
  std::uint16_t wStr[kSusaTextUnits];
  HANGUL jStr[kSusaTextUnits];
  UWORD len;
  UWORD idx;
};

// One numeral segment of the word being analysed: its text and class.
struct tSTATSUSA {
  UBYTE Str[kSusaTextUnits];
  UWORD mode;
};

// Rows 0..kSusaSortedWords-1 hold the classes 101 to 107 sorted by their
// KS X 1001 text; the last three rows are 수, 몇 and 여러 (class 108).
constexpr int kSusaWordCount = 93;
constexpr int kSusaSortedWords = 90;
constexpr int kSusaSuRow = 90;
constexpr int kSusaMyeotRow = 91;
constexpr int kSusaYeoreoRow = 92;
constexpr int kSusaIndexCount = 39;
// Sorted by KS X 1001 text, so a unit that extends a shorter one comes after it.
constexpr int kUnitNounCount = 265;

extern const std::array<tSUSAWORD, kSusaWordCount> SusaWords;
extern const std::array<tSUSAINDEX, kSusaIndexCount> SusaWordsIndex;
extern const std::array<tUNITNOUN, kUnitNounCount> DanWiNoun;

// The most rows of SusaWords one first syllable covers (석: 10).
constexpr int kSusaMaxRowsPerSyllable = 10;

#endif  // TARVINO_IDX_SUSATABLES_H_

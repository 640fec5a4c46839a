/*
 * Converts by splitting a syllable's offset from U+AC00 into initial, vowel and final numbers,
 * mapping these to Johab codes and packing them with HANGUL::Make; the way back undoes each step
 * and rejects codes that have no number.
 */
#include "IDX/IDX.2001/Johab.h"

#include "IDX/MorpAnal/dict/src/HANGUL.h"

namespace {

constexpr std::uint32_t kFirstSyllable = 0xAC00;
constexpr std::uint32_t kLastSyllable = 0xD7A3;
constexpr std::uint32_t kNotASyllable = 0xFFFD;
constexpr unsigned kVowels = 21;
constexpr unsigned kFinals = 28;

// The Johab code skips some values inside the vowel and final ranges; these
// give the code of the n-th vowel and final, and the way back.
unsigned JungCode(unsigned v) {
  // Codes 8 and 9 are skipped, for instance: vowel 4 has code 7 and vowel 5 has code 10.
  if (v <= 4) return v + 3;
  if (v <= 10) return v + 5;
  if (v <= 16) return v + 7;
  return v + 9;
}

// Number 0, a syllable without a final, has code 1; code 18 is skipped.
unsigned JongCode(unsigned t) { return t <= 16 ? t + 1 : t + 2; }

int JungIndex(unsigned code) {
  if (code >= 3 && code <= 7) return static_cast<int>(code) - 3;
  if (code >= 10 && code <= 15) return static_cast<int>(code) - 5;
  if (code >= 18 && code <= 23) return static_cast<int>(code) - 7;
  if (code >= 26 && code <= 29) return static_cast<int>(code) - 9;
  return -1;
}

int JongIndex(unsigned code) {
  if (code >= 1 && code <= 17) return static_cast<int>(code) - 1;
  if (code >= 19 && code <= 29) return static_cast<int>(code) - 2;
  return -1;
}

}  // namespace

std::uint16_t ucs2_to_johab(std::uint32_t code_point) {
  if (code_point < kFirstSyllable || code_point > kLastSyllable) return 0;
  // U+D55C has offset 10588: initial 18, vowel 0 and final 4, so Make gets 20, 3 and 5.
  const unsigned s = code_point - kFirstSyllable;
  const unsigned l = s / (kVowels * kFinals);
  const unsigned v = (s % (kVowels * kFinals)) / kFinals;
  const unsigned t = s % kFinals;
  return HANGUL::Make(l + 2, JungCode(v), JongCode(t)).j_code;
}

std::uint32_t johab_to_ucs2(std::uint16_t johab) {
  const HANGUL unit{johab};
  const int v = JungIndex(unit.jung());
  const int t = JongIndex(unit.jong());
  // The 19 initials use codes 2 to 20 without a gap, so a range test is enough for them.
  if (unit.sign() != 1 || unit.cho() < 2 || unit.cho() > 20 || v < 0 ||
      t < 0) {
    return kNotASyllable;
  }
  return kFirstSyllable + (unit.cho() - 2) * kVowels * kFinals +
         static_cast<unsigned>(v) * kFinals + static_cast<unsigned>(t);
}

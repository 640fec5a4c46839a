// HANGUL: the analyser's 16-bit Johab character unit. Final consonant in
// bits 0-4 (1 = none), vowel in bits 5-9 (2 = fill), initial consonant in
// bits 10-14 (1 = fill), bit 15 set for Hangul. The fields are read and
// written with masks, so the bit order does not depend on the compiler.
// A plain value type; JO_CHAR and HANCHAR_T are the same unit.
#ifndef TARVINO_IDX_HANGUL_H_
#define TARVINO_IDX_HANGUL_H_

#include <cstdint>

struct HANGUL {
  std::uint16_t j_code = 0;

  static constexpr unsigned kJongShift = 0;
  static constexpr unsigned kJungShift = 5;
  static constexpr unsigned kChoShift = 10;
  static constexpr unsigned kSignShift = 15;
  static constexpr std::uint16_t kFieldMask = 0x1F;

  static constexpr HANGUL Make(unsigned cho, unsigned jung, unsigned jong) {
    return HANGUL{static_cast<std::uint16_t>(
        1u << kSignShift | (cho & kFieldMask) << kChoShift |
        (jung & kFieldMask) << kJungShift | (jong & kFieldMask) << kJongShift)};
  }

  constexpr unsigned jong() const { return Field(kJongShift); }
  constexpr unsigned jung() const { return Field(kJungShift); }
  constexpr unsigned cho() const { return Field(kChoShift); }
  constexpr unsigned sign() const { return j_code >> kSignShift; }
  constexpr std::uint8_t low() const { return j_code & 0xFF; }
  constexpr std::uint8_t high() const { return j_code >> 8; }

  constexpr void set_jong(unsigned v) { SetField(kJongShift, v); }
  constexpr void set_jung(unsigned v) { SetField(kJungShift, v); }
  constexpr void set_cho(unsigned v) { SetField(kChoShift, v); }
  constexpr void set_sign(unsigned v) {
    j_code = static_cast<std::uint16_t>((j_code & 0x7FFF) |
                                        (v & 1u) << kSignShift);
  }

  friend constexpr bool operator==(HANGUL a, HANGUL b) {
    return a.j_code == b.j_code;
  }

 private:
  constexpr unsigned Field(unsigned shift) const {
    return (j_code >> shift) & kFieldMask;
  }
  constexpr void SetField(unsigned shift, unsigned v) {
    j_code = static_cast<std::uint16_t>(
        (j_code & ~(kFieldMask << shift)) | (v & kFieldMask) << shift);
  }
};
static_assert(sizeof(HANGUL) == 2, "a Johab unit is two bytes");

// The unit of a Unicode Hangul syllable (U+AC00..U+D7A3), by the arithmetic
// of the combination code (the vowel and final codes skip some values);
// HANGUL{0} for any other code point.
constexpr HANGUL HangulOfSyllable(char32_t code) {
  if (code < 0xAC00 || code > 0xD7A3) return HANGUL{};
  const unsigned s = static_cast<unsigned>(code - 0xAC00);
  const unsigned v = s % 588 / 28, t = s % 28;
  const unsigned jung = v <= 4 ? v + 3 : v <= 10 ? v + 5 : v <= 16 ? v + 7 : v + 9;
  const unsigned jong = t <= 16 ? t + 1 : t + 2;
  return HANGUL::Make(s / 588 + 2, jung, jong);
}

using JO_CHAR = HANGUL;
using HANCHAR_T = HANGUL;

#endif  // TARVINO_IDX_HANGUL_H_

// Arithmetic conversion between a Unicode Hangul syllable (U+AC00..U+D7A3)
// and its code in the Johab combination code of KS X 1001.
// ucs2_to_johab gives 0 for any other code point; johab_to_ucs2 gives
// U+FFFD for a unit that is no complete Johab syllable. Pure functions.
#ifndef TARVINO_IDX_JOHAB_H_
#define TARVINO_IDX_JOHAB_H_

#include <cstdint>

std::uint16_t ucs2_to_johab(std::uint32_t code_point);
std::uint32_t johab_to_ucs2(std::uint16_t johab);

#endif  // TARVINO_IDX_JOHAB_H_

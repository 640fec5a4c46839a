// The syllable lists of the unknown-word analysis's irregular stems: a
// predicate stem whose last syllable, as written, is in a list may be the
// surface form of a stem of that class (ㄹ dropped, ㅂ, ㅅ, ㄷ, 으 changed).
// Built at compile time; constant data, any thread.
#ifndef TARVINO_IDX_IRREGULARSTEMS_H_
#define TARVINO_IDX_IRREGULARSTEMS_H_

#include <array>

#include "IDX/MorpAnal/src/MorpRecords.h"

// One syllable of a list, as text, KS X 1001 code and unit. A row holds one
// syllable, so each form is one character rather than a string of them.
struct L_PATTERN {
  unsigned char WanStr[3];  // NUL-terminated
  UWORD W_Code;             // lead byte in the high half
  HANGUL J_Code;
  UWORD len;                // syllables: 1
};

extern const std::array<L_PATTERN, 54> R_Bul_Last_Char;
extern const std::array<L_PATTERN, 45> B_Bul_Last_Char;

// 1 when the unit is in the list, else 0.
DWORD is_R_bul(HANGUL code);
DWORD is_B_bul(HANGUL code);
DWORD is_S_bul(HANGUL code);
DWORD is_D_bul(HANGUL code);
DWORD is_EU_bul(HANGUL code);

#endif  // TARVINO_IDX_IRREGULARSTEMS_H_

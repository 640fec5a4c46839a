// Character classes of the Unicode tokenizer. GetCodeType gives a code
// point's TOKEN_TYPE from one table of Unicode ranges (every code point the
// table does not list is TT_UNKNOWN); the index methods store these numbers
// as term kinds, so they never change. No state; safe from any thread.
#ifndef TARVINO_IDX_CODETYPE_H_
#define TARVINO_IDX_CODETYPE_H_

#include <string_view>

#include "IDX/IDX.2001/ConvertUTF.h"

enum TOKEN_TYPE : int {
  TT_ARABIC = 1,
  TT_ARMENIAN = 2,
  TT_SPACE = 5,  // LF, CR, blank, no-break space
  TT_BYZANTINE_MUSICAL = 6,
  TT_BENGALI = 7,
  TT_CANADIAN_SYLLABICS = 11,
  TT_CHEROKEE = 15,
  TT_CJK = 17,      // ideographs, radicals, compatibility, extensions
  TT_CONTROL = 22,  // tab included; the byte-order mark; U+FFF0-U+FFFD
  TT_CYRILLIC = 24,
  TT_DEVANAGARI = 26,
  TT_DIGIT = 27,
  TT_DESERET = 28,
  TT_ETHIOPIC = 31,
  TT_GEORGIAN = 32,
  TT_GREEK = 35,
  TT_GOTHIC = 36,
  TT_GUJARATI = 37,
  TT_GURMUKHI = 38,
  TT_HANGUL = 39,  // syllables only; jamo are TT_UNKNOWN
  TT_HEBREW = 40,
  TT_UNKNOWN = 45,  // surrogates and every range not listed
  TT_KANA = 49,
  TT_KANNADA = 50,
  TT_KHMER = 52,
  TT_LAO = 54,
  TT_LATIN = 55,
  TT_MALAYALAM = 58,
  TT_MONGOLIAN = 60,
  TT_MUSICAL = 64,
  TT_MYANMAR = 65,
  TT_OGHAM = 68,
  TT_OLD_ITALIC = 69,
  TT_ORIYA = 70,
  TT_PRIVATE_USE = 71,
  TT_RUNIC = 74,
  TT_SINHALA = 76,
  TT_PUNCTUATION = 79,  // ASCII and Latin-1
  TT_SYMBOL = 81,       // symbols, punctuation blocks, modifiers, full-width
  TT_SYRIAC = 82,
  TT_TAMIL = 84,
  TT_TELUGU = 85,
  TT_THAI = 86,
  TT_THAANA = 87,
  TT_TIBETAN = 88,
  TT_YI = 89,
  // The tokenizer's own classes.
  TT_USER_TOKEN = 90,  // a token cut at user delimiters
  TT_GAP = 91,         // characters were skipped before the next token
  TT_SPECIAL = 92,     // a special character returned as a token
};

// The Unicode block a code point lies in, as the index of its row in the
// range table, or -1 when no row holds it.
int getCodeType(UTF32 c);
// The block folded into its class.
TOKEN_TYPE GetCodeType(UTF32 c);
// The characters the tokenizer returns one by one on request.
bool is_SpecialChar(UTF32 c);
// Whether a UTF-8 text holds a CJK ideograph (ill-formed bytes are skipped).
bool isHanjaExist(std::string_view text);

#endif  // TARVINO_IDX_CODETYPE_H_

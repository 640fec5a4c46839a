// Hanja read as Hangul through the built-in map (HjHgMap). The UTF-8 form
// keeps the text's length: a Hanja and its reading are both three bytes.
// Bytes that begin no well-formed sequence, and a sequence cut off by the
// end of the text, pass unchanged; nothing at or past the end is read or
// written. No state; safe from any thread.
#ifndef TARVINO_IDX_HANJA2HANGUL_H_
#define TARVINO_IDX_HANJA2HANGUL_H_

#include <cstddef>

#include "IDX/IDX.2001/ConvertUTF.h"

// `dest` must hold strlen(src) + 1 bytes; src and dest may be the same.
// Returns the length of the text.
std::size_t Hanja2Hangul_UTF8(const char* src, char* dest);
// Converts the `len` bytes at `text` in place.
void Hanja2HangulInPlace(char* text, std::size_t len);
// Each code point's map value; code points above U+FFFF are copied.
void Hanja2Hangul_UCS4(const UTF32* src, int src_len, UTF32* dest);

#endif  // TARVINO_IDX_HANJA2HANGUL_H_

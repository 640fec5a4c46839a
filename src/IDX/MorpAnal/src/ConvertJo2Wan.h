// Johab units <-> KS X 1001 (EUC-KR) text over the built-in tables of
// KscTables.h: the word as text for the table searches of the numeral and
// unknown-word analyses, the tails' morpheme texts back to units, and the
// text form of result records. Pure functions, any thread.
#ifndef TARVINO_IDX_CONVERTJO2WAN_H_
#define TARVINO_IDX_CONVERTJO2WAN_H_

#include <cstddef>

#include "IDX/MorpAnal/dict/src/HANGUL.h"

// Two bytes (lead byte first) for each unit of 0x8442..0xD3B7, the high byte
// alone for any other unit; NUL-terminated in wan_str, which holds capacity
// bytes. Returns the bytes written without the NUL; 0 with an empty text when
// a syllable has no KS X 1001 code or the text does not fit: a cut word would
// match table rows it does not contain.
int ConvertJo2Wan(const HANGUL* h_word, int h_word_len, char* wan_str,
                  std::size_t capacity);

// The units of a NUL-terminated text of KS X 1001 syllables and jamo, at most
// capacity of them. 0 when the text holds anything else (an ASCII byte, a
// lone lead byte, a Hanja, one of the three consonants without a unit) or
// does not fit.
int ConvertWan2Jo(const char* w_str, HANGUL* j_str, std::size_t capacity);

// The text form of a result record: as ConvertJo2Wan, but a syllable without
// a KS X 1001 code ends the text where it stands, and a text that does not
// fit is cut after its last whole character. Returns the bytes written
// without the NUL (capacity 0 writes nothing).
std::size_t JohabTextForm(const HANGUL* units, int n, unsigned char* out,
                          std::size_t capacity);

#endif  // TARVINO_IDX_CONVERTJO2WAN_H_

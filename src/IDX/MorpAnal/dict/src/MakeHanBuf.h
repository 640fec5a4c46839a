// EUC-KR (KS X 1001) text into the analyser's 16-bit Johab units, and the
// dictionary bucket of a first character. Pure functions over built-in tables
// (generated from glibc iconv), any thread. Hanja are not read here: a word
// with a Hanja does not convert.
#ifndef TARVINO_IDX_MAKEHANBUF_H_
#define TARVINO_IDX_MAKEHANBUF_H_

#include <cstddef>
#include <cstdint>

// Longest word the dictionaries take, in units.
constexpr std::size_t kMaxWordUnits = 128;

// Bucket 0..2436 of a KS X 1001 jamo or syllable, -1 for any other pair.
int KscBucket(unsigned char lead, unsigned char trail);
// Bucket of an ASCII letter (either case) or digit, -1 otherwise.
int AsciiBucket(unsigned char c);
// Johab unit of a KS X 1001 syllable or jamo; 0 when it has none.
uint16_t KscUnit(unsigned char lead, unsigned char trail);
// Johab unit of a Unicode Hangul syllable (U+AC00..U+D7A3), else 0.
uint16_t SyllableUnit(char32_t code);

// Converts a NUL-terminated word of at most capacity units. Latin letters are
// upper-cased and, like digits, carry their code in both bytes. Returns the
// number of units, 0 when a character does not convert or the word is too
// long; *bucket gets the first character's bucket.
int MakeHanBuf(const char* word, uint16_t* buf, std::size_t capacity,
               int* bucket);

#endif  // TARVINO_IDX_MAKEHANBUF_H_

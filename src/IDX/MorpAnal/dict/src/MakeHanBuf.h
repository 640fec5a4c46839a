// EUC-KR (KS X 1001) text into the analyser's Johab units (HANGUL), and the
// dictionary bucket of a first character or of a unit. Built-in tables
// (KscTables.h); pure functions, any thread.
#ifndef TARVINO_IDX_MAKEHANBUF_H_
#define TARVINO_IDX_MAKEHANBUF_H_

#include <cstddef>
#include <cstdint>

#include "IDX/MorpAnal/dict/src/HANGUL.h"

// Longest word the dictionaries take, in units.
constexpr std::size_t kMaxWordUnits = 128;

// What a word MakeHanBuf converted holds: a Hanja, a Latin letter, a digit.
struct CharKinds {
  bool hanja = false;
  bool alpha = false;
  bool digit = false;
};

// Bucket 0..2436 of a KS X 1001 jamo or syllable, -1 for any other pair.
int KscBucket(unsigned char lead, unsigned char trail);
// Bucket of an ASCII letter (either case) or digit, -1 otherwise.
int AsciiBucket(unsigned char c);
// Johab unit of a KS X 1001 syllable or jamo; 0 when it has none.
std::uint16_t KscUnit(unsigned char lead, unsigned char trail);

// Converts a NUL-terminated word of at most capacity units: Latin letters
// upper-cased and, like digits, with their code in both bytes; syllables and
// jamo by the tables; a KS X 1001 Hanja as its Hangul reading. Returns the
// number of units, 0 when a character does not convert or the word is too
// long; *bucket gets the first character's bucket, *kinds (when given) what
// the word holds.
int MakeHanBuf(const char* word, HANGUL* buf, std::size_t capacity,
               int* bucket, CharKinds* kinds = nullptr);
// As MakeHanBuf, but letters keep their case, a Hanja does not convert, and
// no bucket or kinds are given.
int Wan2Jo(const char* text, HANGUL* buf, std::size_t capacity);

// The bucket of a unit through jo2wan; -1 when it has none (also outside
// 0x8442..0xD3B7). The four names are the same lookup, one per dictionary.
int GetJosaHeaderIndex(HANGUL unit);
int GetEomiHeaderIndex(HANGUL unit);
int GetBojoHeaderIndex(HANGUL unit);
int GetTailHeaderIndex(HANGUL unit);
// The bucket of a syllable bucket's syllable without its final consonant;
// 0 when it has none, -1 for a bucket that is no syllable's.
int GetNoJongIndex(int bucket);

// A (code, bucket) pair, and their ordering by code for sorted lookups.
struct CODE_BUCKET {
  std::uint16_t code;
  std::uint16_t bucket;
};
int compare_value(const void* a, const void* b);

#endif  // TARVINO_IDX_MAKEHANBUF_H_

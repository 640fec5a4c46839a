// The allomorph rule record of the particle table and the comparators that
// order such tables for the C library's bsearch and qsort. Each comparator
// answers the difference of the compared fields: negative, 0 or positive.
// Pure functions; safe anywhere.
#ifndef TARVINO_IDX_COMPARECODE_H_
#define TARVINO_IDX_COMPARECODE_H_

#include "IDX/MorpAnal/dict/src/IdxTypes.h"

// One allomorph rule: the particle whose first syllable is code[0] follows a
// syllable without (rule 1) or with (rule 2) a final consonant.
struct tCONST_RULE {
  BYTE c_num;
  BYTE center;
  UWORD code[3];
  UWORD rule;
};

// code[0], code[1] or code[2] of two tCONST_RULE rows, as unsigned 16-bit
// values, subtracted.
DWORD compare_code0(const void* code1, const void* code2);
DWORD compare_code1(const void* code1, const void* code2);
DWORD compare_code2(const void* code1, const void* code2);
// Byte order of two NUL-terminated texts, bytes read as unsigned.
DWORD compare_word(const void* item1, const void* item2);

#endif  // TARVINO_IDX_COMPARECODE_H_

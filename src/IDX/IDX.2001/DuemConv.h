// Word-initial sound rule: a reading that begins with ㄹ or ㄴ before
// certain vowels is written with ㄴ or ㅇ at the start of a word.
// DuemConv returns 1 and writes the word-initial syllable (3 bytes and a NUL)
// when `src` is one of the 55 plain syllables, else 0 and leaves `dest`
// alone. Read-only data; safe from any thread and after fork.
#ifndef TARVINO_IDX_DUEMCONV_H_
#define TARVINO_IDX_DUEMCONV_H_

extern const char duem_org_sound[];
extern const char duem_cnvt_sound[];

int DuemConv(const char* src, char* dest);

#endif  // TARVINO_IDX_DUEMCONV_H_

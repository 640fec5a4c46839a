// The numeral analysis's table searches. SusaSearch finds the numeral words
// that begin a KS X 1001 text; SusaUnitSearch finds the unit noun that begins
// a word of Johab units. Constant tables only; any thread.
#ifndef TARVINO_IDX_SUSASEARCH_H_
#define TARVINO_IDX_SUSASEARCH_H_

#include "IDX/MorpAnal/src/SusaTables.h"

// The rows of SusaWords whose text begins word (NUL-terminated KS X 1001
// text), in table order, into dic_ret (room for kSusaMaxRowsPerSyllable) and
// their number into dic_ret_idx: 1 when rows of the sorted numeral words
// match; else 2 with the one row of 몇 or 여러 when the text begins so; else 0
// with no row.
int SusaSearch(const char* word, int* dic_ret, int* dic_ret_idx);

// The syllables of the unit noun that begins the word (the longest, as the
// table's last matching row), 0 when none; its idx into *idx.
int SusaUnitSearch(const HANGUL* hword, int hword_len, UWORD* idx);

#endif  // TARVINO_IDX_SUSASEARCH_H_

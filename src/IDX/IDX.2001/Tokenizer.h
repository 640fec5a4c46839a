// The Unicode tokenizer of the index methods: InitTokenizer takes one UTF-8
// value (at most 1,000,000 code points are kept; ill-formed bytes are
// dropped) and GetNextToken hands out maximal runs of one class, a gap
// marker (TT_GAP) where characters were skipped, and -1 at the end. With
// the user delimiters of request 104 it cuts only at those. The state is
// process-global: one value at a time, one caller at a time.
#ifndef TARVINO_IDX_TOKENIZER_H_
#define TARVINO_IDX_TOKENIZER_H_

#include "IDX/IDX.2001/CodeType.h"
#include "IDX/IDX.2001/ConvertUTF.h"

// A token buffer holds this many code points: the longest run of
// ideographs, syllables, kana, Cyrillic or private-use characters kept.
inline constexpr int kMaxTokenLen = 50001;
// The longest run of Latin letters or of digits kept.
inline constexpr int kMaxLatinTokenLen = 257;
// Delimiters past this many are ignored.
inline constexpr int kMaxUserDels = 100;

// GetNextToken's options.
inline constexpr int kTokenPlain = 0;
inline constexpr int kTokenJoinLettersDigits = 1;
inline constexpr int kTokenSpecialChars = 2;

// One entry of the history of returned classes.
struct TOKEN_BUF {
  int t_type;
};

// Takes `value` (NUL-terminated UTF-8) and the current user delimiters
// (the option copy `dels`, present for request 104 only); starts at the
// value's first code point with an empty history.
void InitTokenizer(const char* value);
// The next token into `tok` (which holds kMaxTokenLen code points) and its
// length into `len`; returns its class, TT_GAP without text, or -1 at the
// end. A run longer than its limit is dropped and counts as skipped; a
// token between user delimiters is cut to kMaxTokenLen.
int GetNextToken(UTF32* tok, int* len, int opt);
// The next code point and its class, one at a time (no history); -1 at the
// end.
int GetNextTokenChar(UTF32* c);
// An earlier class returned by GetNextToken: 0 the newest, down to -4;
// -1 when there is none.
int IDX_PrevToken(int offset);
bool isUserDel(UTF32 c);

#endif  // TARVINO_IDX_TOKENIZER_H_

// The terms of one analysed word (requests 106, 107 and 113): every index
// word of the analysis with units becomes a term whose kind is its path
// number (100 for a merged compound). Words of one path are numbered on
// from *word, each new path starts again at *word, and *word ends one past
// the highest number used. A Hangul word whose terms do not include the
// word itself adds it with kind 7777 and the first number (and *word moves
// one on when nothing else was written). Returns false once `out` is full.
// Not reentrant: reads the active stop-word sets.
#ifndef TARVINO_IDX_IDX_ANALYSEDTERMS_H_
#define TARVINO_IDX_IDX_ANALYSEDTERMS_H_

#include <cstdint>
#include <string_view>

#include "IDX/IDX.2001/IDX_TermWriter.h"
#include "IDX/MorpAnal/src/MorpRecords.h"

bool IDX_AnalysedTerms(TermWriter& out, const JO_INDEX_WORD& index,
                       std::string_view token, bool hangul, std::uint32_t* word);

#endif  // TARVINO_IDX_IDX_ANALYSEDTERMS_H_

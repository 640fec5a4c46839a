// The unknown-word readings as text: the text records of ws.MorpResult, the
// analysis that writes them as it goes, and index words made from the
// records. No program calls these; the live analysis leaves its readings in
// ws.MorpResult alone.
#ifndef TARVINO_IDX_UNKNOWNWORDTEXT_H_
#define TARVINO_IDX_UNKNOWNWORDTEXT_H_

#include "IDX/MorpAnal/src/KAnalysisUnknownWord.h"

// The unknown-word analysis (AnalysisSteps.h), then all of ws.MorpResult into
// ma_result when that is not null; 1.
DWORD KAnalysisUnknownWord(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, ITF_MA_RESULT* ma_result);
// ma_result gets ws.MorpResult as text records: the first 20 readings, 32
// morphemes each. 1.
DWORD CopyMorpResultToMAResult(AnalysisWorkspace& ws, ITF_MA_RESULT* ma_result);

// Index words from the unknown-word readings: each morpheme with an 'n' tag
// at its byte offset, then the reading's nouns joined (also when there are
// none). GetIndexFromUnknownWord returns 1 when it made index words, else 0;
// GetIndexWordFromMAResult their number.
DWORD GetIndexFromUnknownWord(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, INDEX_WORD* Index);
int GetIndexWordFromMAResult(INDEX_WORD* Index, const ITF_MA_RESULT& ma_result);

#endif  // TARVINO_IDX_UNKNOWNWORDTEXT_H_

// The external forms of a word's analyses: noun index words in KS X 1001
// text (FilterIndexWord), a printed listing (ReGenMAResult) and text records
// (FilterMAResult, Add_MorpResult), from ws.MorpResult and the numeral
// analyses. No program calls them.
#ifndef TARVINO_IDX_FILTERMARESULT_H_
#define TARVINO_IDX_FILTERMARESULT_H_

#include <cstdio>

#include "IDX/MorpAnal/src/AnalysisWorkspace.h"
#include "IDX/MorpAnal/src/MorpRecords.h"

// The distinct nouns of the numeral analyses and of ws.MorpResult, sorted, each
// with the byte offset of its first occurrence; 1 when there is any, else 0.
int FilterIndexWord(AnalysisWorkspace& ws, INDEX_WORD* index_words, const tMORP_RESULT* sMorpResult,
                    int sMorpRes_Index);
// Byte-wise order of two index words' texts.
int compare_index_str(const INDEX_ITEM& idx1, const INDEX_ITEM& idx2);
// Prints the morphemes of one analysis to out as ReGenMAResult does: each as
// its text form followed by "(CODE) ", "(LABEL) " or "(CODE CODE ...) ".
void PrintMorphemes(std::FILE* out, const tMORP_RESULT& r);
// Prints the analyses to standard output (flag 0) or to fd.
void ReGenMAResult(AnalysisWorkspace& ws, int flag, std::FILE* fd, const tMORP_RESULT* sMorpResult,
                   int sMorpResult_Index);
// ma_result gets the analyses of ws.MorpResult, each after the first numeral
// analysis, or the numeral analyses when ws.MorpResult is empty.
void FilterMAResult(AnalysisWorkspace& ws, ITF_MA_RESULT* ma_result, const tMORP_RESULT* sMorpResult,
                    int sMorpResult_Index);
// Appends the analyses of ws.MorpResult after those already in ma_result.
void Add_MorpResult(AnalysisWorkspace& ws, ITF_MA_RESULT* ma_result);

#endif  // TARVINO_IDX_FILTERMARESULT_H_

// The compound-noun dictionary's decompositions in their other forms: index
// words straight from the decompositions, the printed listing and the
// text-form record. No program calls them; they complete the module.
#ifndef TARVINO_IDX_COMPNOUNDIC_H_
#define TARVINO_IDX_COMPNOUNDIC_H_

#include <cstdio>

#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/MorpRecords.h"

// Index words of the decompositions as text, each with its byte offset in
// the compound as loc; 1 when it made any. Words that do not fit the record
// (255 of at most 127 bytes) are left out.
int FilterCNIndexWord(const tCNMORP_RESULT* CNMorpRes, int CNMorpRes_Index,
                      INDEX_WORD* IDX_words);

// Prints the decompositions, each morpheme as "TEXT(NAME) ", on one line to
// standard output (outFlag 0) or fd: alone when ws.MorpResult is empty, else
// each decomposition before each analysis of MorpResult (the readings of
// what follows the compound, as ReGenMAResult prints them). Returns 1.
int CNOutputMAResult(AnalysisWorkspace& ws, const tCNMORP_RESULT* CNMorpRes, int CNMorpRes_Index, int outFlag,
                     std::FILE* fd);
// ma_result gets the decompositions as text records with their tags, each
// followed by each analysis of ws.MorpResult when there are any, in that order;
// what the record's 20 analyses of 32 morphemes do not hold is left out.
// Returns 1.
int CNFilterMAResult(AnalysisWorkspace& ws, ITF_MA_RESULT* ma_result, const tCNMORP_RESULT* CNMorpRes,
                     int CNMorpRes_Index);

#endif  // TARVINO_IDX_COMPNOUNDIC_H_

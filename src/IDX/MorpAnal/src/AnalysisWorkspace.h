// What one word's analysis writes, in one place: the readings and their
// cursors, the numeral readings, the reading lattice of the index-word
// selection, the driver's match and compound-noun tables and the
// unknown-word tables, with the per-word flag that steers the unknown-word
// analysis. Every analysis step takes the workspace by reference; a word's
// analysis overwrites it. Two workspaces never share anything, so words may
// be analysed side by side in workspaces of their own: the analysis only
// reads the process's DictionaryStore, once it is loaded and prepared.
// Large (some megabytes): keep it out of the stack.
#ifndef TARVINO_IDX_ANALYSISWORKSPACE_H_
#define TARVINO_IDX_ANALYSISWORKSPACE_H_

#include "IDX/MorpAnal/dict/src/DicSearch.h"
#include "IDX/MorpAnal/src/MorpRecords.h"

struct AnalysisWorkspace {
  // The readings of the word, and the one under construction: entry
  // MorpResult_Index, its next morpheme at Morpheme_Index.
  tMORP_RESULT MorpResult[kMaxReadings];
  UWORD MorpResult_Index = 0;
  UWORD Morpheme_Index = 0;
  // The numeral readings, kept apart for the index words.
  tMORP_RESULT SusaMorpResult[kMaxReadings];
  UWORD SusaMorpResult_Index = 0;
  // The lattice FilterJOIndexWord builds for one reading.
  eIDX_RESULT curloc_eIDX[kMaxLatticePositions];
  // The driver's prefix matches and compound-noun decompositions.
  DIC_RESULT DicMatches[kMaxDicResults];
  tCNMORP_RESULT CNMorpRes[kMaxReadings];
  // The unknown-word analysis's scored noun tails and its result.
  UK_MORP_RES Working;
  UK_MORP_RES Final;
  // The word holds a Hanja or a digit: its predicate tails are not tried.
  // The driver clears it for every word (its words are Johab syllables).
  bool hanja_or_digit = false;
};

// The workspace of GetIndexFromOneWord's signature without one: one per
// process, so the index methods of a request process share it.
AnalysisWorkspace& ProcessWorkspace();

#endif  // TARVINO_IDX_ANALYSISWORKSPACE_H_

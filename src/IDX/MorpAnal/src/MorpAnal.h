// The analysis driver: one Hangul word in Johab units to its index words.
// GetIndexFromOneWord checks the word, runs the analysis steps in order
// (user dictionary, compound-noun dictionary, numerals, main dictionary,
// unknown word) into the workspace's MorpResult and selects the index words.
// 0 when the word is refused or not analysed (idx_words must then not be
// read). Each call reads and writes only its workspace; the form without
// one uses the process's (ProcessWorkspace).
#ifndef TARVINO_IDX_MORPANAL_H_
#define TARVINO_IDX_MORPANAL_H_

#include "IDX/MorpAnal/src/AnalysisWorkspace.h"
#include "IDX/MorpAnal/src/MorpRecords.h"

int GetIndexFromOneWord(const JO_CHAR* han_word, int hword_len,
                        JO_INDEX_WORD* idx_words, int mode);
int GetIndexFromOneWord(AnalysisWorkspace& ws, const JO_CHAR* han_word, int hword_len,
                        JO_INDEX_WORD* idx_words, int mode);
// 1 when every unit is a complete Hangul syllable of the Johab code.
int CheckJohabStr(const JO_CHAR* han_word, int hword_len);
int MorpAnal_J(AnalysisWorkspace& ws, HANGUL* han_word, int hword_len);
// Fills idx_words from the workspace's SusaMorpResult and MorpResult; 1.
int FilterJOIndexWord(AnalysisWorkspace& ws, JO_INDEX_WORD* idx_words);
// 0 when both unit strings are the same, else 1.
int CompJStr(const JO_CHAR* s1, int s1_len, const JO_CHAR* s2, int s2_len);

// Replace the workspace's MorpResult by the given text analyses; 0 (and no analysis) when a
// morpheme's text does not convert.
int CopyCNMAResultToMorpResult(AnalysisWorkspace& ws, const tCNMORP_RESULT* CNMorpRes, int CNMorpRes_Index);
int CopyUserAnsDicResultToMorpResult(AnalysisWorkspace& ws, const tUADMORP_RESULT* UADMorpRes,
                                     int UADMorpRes_Index);
int CopyITFMAResultToMorpResult(AnalysisWorkspace& ws, const ITF_MA_RESULT& ma_res);

#endif  // TARVINO_IDX_MORPANAL_H_

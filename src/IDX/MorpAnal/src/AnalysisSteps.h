// The analysis steps the driver calls: word analysis over prefix matches,
// compound nouns by dictionary and unknown words, with the compound-noun
// class tags. Each returns 1 when it recorded readings in MorpResult, else 0.
// Process-global state; not reentrant.
#ifndef TARVINO_IDX_ANALYSISSTEPS_H_
#define TARVINO_IDX_ANALYSISSTEPS_H_

#include "IDX/MorpAnal/dict/src/DicSearch.h"
#include "IDX/MorpAnal/src/MorpRecords.h"

DWORD KAnalysisWord(HANGUL* h_word, UWORD h_word_len, DIC_RESULT* dic_result,
                    UWORD dic_res_idx, DWORD mode);
// Appends the unknown-word readings to MorpResult; ma_result may be null.
DWORD KAnalysisUnknownWord(HANGUL* h_word, UWORD h_word_len, ITF_MA_RESULT* ma_result);
// 1 when the word begins with a compound of the dictionary and the rest
// analyses; the decompositions go to CNMorpRes (kMaxReadings of them).
DWORD CheckCompNounWord(HANGUL* hword, UWORD hword_len, int h_idx,
                        tCNMORP_RESULT* CNMorpRes, UWORD* CNMorpRes_Index);
// The output tag of a compound-noun class letter (empty for an unknown
// letter, whose code is 0); returns the class's dictionary code.
int ConvertCNInfoToNewDicInfo(UBYTE CNInfo, char* DicInfo);

#endif  // TARVINO_IDX_ANALYSISSTEPS_H_

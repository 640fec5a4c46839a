// The analysis steps the driver calls: word analysis over prefix matches,
// compound nouns by dictionary and unknown words, with the compound-noun
// class tags. Each returns 1 when it recorded readings in the workspace's
// MorpResult, else 0; each reads and writes only the workspace it is given.
#ifndef TARVINO_IDX_ANALYSISSTEPS_H_
#define TARVINO_IDX_ANALYSISSTEPS_H_

#include "IDX/MorpAnal/dict/src/DicSearch.h"
#include "IDX/MorpAnal/src/AnalysisWorkspace.h"
#include "IDX/MorpAnal/src/MorpRecords.h"

// Readings of the word from its prefix matches (longest first); sets
// MorpResult_Index to 0 first. May lengthen a match by a noun suffix. The
// word buffer is only read.
DWORD KAnalysisWord(AnalysisWorkspace& ws, const HANGUL* h_word, UWORD h_word_len, DIC_RESULT* dic_result,
                    UWORD dic_res_idx, DWORD mode);
// Appends the unknown-word readings to MorpResult; 1. The readings as text
// records are the text forms' (textforms/UnknownWordText.h).
DWORD KAnalysisUnknownWord(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len);
// 1 when the word begins with a compound of the dictionary and the rest
// analyses; the decompositions go to CNMorpRes (kMaxReadings of them).
DWORD CheckCompNounWord(AnalysisWorkspace& ws, HANGUL* hword, UWORD hword_len, int h_idx,
                        tCNMORP_RESULT* CNMorpRes, UWORD* CNMorpRes_Index);
// Word analysis as a service to the numeral and compound-noun analyses, by
// mode (1000 to 1006); the buffer is only read.
DWORD TopicMorpAnal(AnalysisWorkspace& ws, const HANGUL* hword, UWORD hword_len, DWORD mode, DWORD jong);
// 1 when a particle starting at unit j_pos may follow unit j_pos - 1 (by the
// allomorph rules of JosaConst), else 0; CheckJosaUnknown also refuses a
// particle outside the rules.
DWORD CheckJosa(const HANGUL* h_word, UWORD j_pos, UWORD jong);
DWORD CheckJosaUnknown(const HANGUL* h_word, UWORD j_pos, UWORD jong);

// The grammatical checks word analysis calls: 1 (the caller counts the
// reading), 2 (the check recorded its readings itself) or 0. They add
// morphemes at Morpheme_Index of the current reading.
DWORD CheckEomi(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, WORD first_jong_only);
DWORD CheckIda(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD jong);
DWORD VAJubSaProc(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD info);
DWORD CheckCompNoun(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, HANGUL last, UWORD info);
// 1 for the first syllable of a pre-final ending (았, 겠, 시 ...).
DWORD IsFirstPreEomiChar(HANGUL one_char);
// First syllables after which a contracted ending 아 / 어 is restored.
DWORD IsFirstAEomiChar(HANGUL one_char);
DWORD IsFirstEoEomiChar(HANGUL one_char);
// The irregular-stem restorations: 1 when they put the dictionary form back
// into the stem morpheme (the last morpheme of the reading under
// construction, pre_morp_len units) and rewrote the scratch copy for the
// ending check, 0 changing nothing. h_word is the stem's last syllable as
// written; h_word_len counts the units after it (EU_IrrProc: it and the units
// after it). EU_IrrProc inserts a unit: the buffer has room for one more,
// and *new_len, the copy's length, stays within kMaxWordUnits.
DWORD S_IrrProc(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD pre_morp_len);
DWORD D_IrrProc(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD pre_morp_len);
DWORD B_IrrProc(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD pre_morp_len, UWORD* s_pos,
                UWORD* jong);
DWORD H_IrrProc(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD pre_morp_len, UWORD* s_pos,
                UWORD* jong);
DWORD RUE_IrrProc(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD pre_morp_len, UWORD* s_pos);
DWORD EU_IrrProc(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD pre_morp_len, UWORD* jong,
                 UWORD* new_len);
// The derivational suffixes after a noun (h_word: before the suffix's
// deciding syllable, see each), results as CheckEomi's; what they add is
// taken off again when they answer 0. jong is not used.
DWORD CheckHaDa(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD jong);
DWORD CheckDangHaDa(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD jong);
DWORD CheckSiKiDa(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD jong);
DWORD CheckDoiDa(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD jong);
DWORD CheckSeuRubDa(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD jong);
DWORD CheckRobDa(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD jong);
DWORD CheckDabDa(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, UWORD jong);

// The output tag of a compound-noun class letter (empty for an unknown
// letter, whose code is 0); returns the class's dictionary code.
int ConvertCNInfoToNewDicInfo(UBYTE CNInfo, char* DicInfo);
// The printed listing's name of a class letter (empty for an unknown letter
// or a three-syllable noun); returns the code as ConvertCNInfoToNewDicInfo.
int ConvertCNInfoToDicInfo(UBYTE CNInfo, char* DicInfo);

#endif  // TARVINO_IDX_ANALYSISSTEPS_H_

// Unknown-word analysis: a word no dictionary explains is read from its end
// through the tail dictionaries. Noun tails are scored (length, frequency,
// boundary frequency) and the two best kept; predicate tails, with the
// irregular stems reconstructed, are tried when no noun tail scored well; the
// whole word as one "nuk" noun is always added. Results are appended to
// the workspace's MorpResult.
#ifndef TARVINO_IDX_KANALYSISUNKNOWNWORD_H_
#define TARVINO_IDX_KANALYSISUNKNOWNWORD_H_

#include <string_view>

#include "IDX/MorpAnal/dict/src/TailDicSearch.h"
#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/MorpRecords.h"

// One morpheme of a tail's analysis text: KS X 1001 text and tag, each cut to
// 127 bytes after a whole character.
struct MORPHEME {
  unsigned char Morp[128];
  char Tag[128];
};
constexpr int kMaxTailMorphemes = 32;  // morphemes of one alternative

// The score of one noun tail and the working-result analyses it produced
// (to == from - 1 for none).
struct TAIL_PROB {
  double P;
  std::int32_t from, to;
};

// KAnalysisUnknownWord itself is one of the driver's steps (AnalysisSteps.h):
// it appends its readings to the workspace's MorpResult and returns 1.

enum UnknownTailMode { kSaveNounTail = 1, kSavePredicateTail = 2 };
// Appends the readings of one tail match (its analysis text MARContent) to
// morp_res. 0 when a refusal stopped it, else 1.
DWORD SaveUnknownMARes(UK_MORP_RES* morp_res, const HANGUL* h_word, UWORD h_word_len,
                       const TAILDIC_RESULT* t_dic_res, std::string_view MARContent,
                       DWORD mode);

// Parses "text/tag+text/tag..." into morps (kMaxTailMorphemes of them);
// returns how many. Never reads past the view; a lone lead byte at its end
// is dropped.
int ParseMorpStr(std::string_view str, MORPHEME* morps);

// Orders by P, highest first: -1, 1, or 0 for equal scores.
int compare_prob(const TAIL_PROB& node1, const TAIL_PROB& node2);
// dest[i] = src[src_len - 1 - i]; no terminator.
void ReverseWord(HANGUL* dest, const HANGUL* src, int src_len);
// Appends morp_result's readings to the workspace's MorpResult (as many as
// fit); 1.
DWORD CopyMorpResult(AnalysisWorkspace& ws, const UK_MORP_RES& morp_result);

#endif  // TARVINO_IDX_KANALYSISUNKNOWNWORD_H_

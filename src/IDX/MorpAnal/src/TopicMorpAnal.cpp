/*
 * Looks up the dictionary words that begin a word and, as the mode asks, narrows them before
 * KAnalysisWord builds readings in the workspace. The after-noun modes skip this lookup: a made-up
 * noun is put before the word and taken out of the readings again. The longest-prefix mode adds no
 * reading and answers a length.
 */
#include <algorithm>

#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/WordAnalysisSupport.h"

namespace {

// The pseudo-noun 가가 before the word, its second syllable closed by jong:
// the word is analysed as what follows a noun, then the noun is taken out of
// every reading.
DWORD AfterNoun(AnalysisWorkspace& ws, const HANGUL* hword, UWORD len, DWORD mode, DWORD jong) {
  if (len + 2u > kMaxWordUnits) return 0;
  HANGUL word[kMaxWordUnits + 2];
  word[0] = HangulOfSyllable(U'가');
  word[1] = word[0];
  word[1].set_jong(jong);
  std::copy(hword, hword + len, word + 2);
  DIC_RESULT noun;
  noun.len = 2;
  noun.info[0] = kCommonNounCode;
  DWORD r = KAnalysisWord(ws, word, static_cast<UWORD>(len + 2), &noun, 1, mode);
  // Covers the workspace from reading 0, not only what this call added, and takes morpheme 0 to be
  // the made-up noun.
  for (int i = 0; i < ws.MorpResult_Index; ++i) {
    tMORP_RESULT& reading = ws.MorpResult[i];
    if (reading.nMorp == 0) continue;
    std::copy(reading.MI + 1, reading.MI + reading.nMorp, reading.MI);
    --reading.nMorp;
  }
  return r;
}

}  // namespace

DWORD TopicMorpAnal(AnalysisWorkspace& ws, const HANGUL* hword, UWORD hword_len, DWORD mode, DWORD jong) {
  // An empty word answers 1 in kNounMode only.
  if (hword_len == 0) return mode == kNounMode ? 1 : 0;
  if (GetJosaHeaderIndex(hword[0]) < 0 || hword_len > kMaxWordUnits) return 0;
  if (mode == kAfterNounMode || mode == kAfterNounNoSuffixMode || mode == kAfterCompoundMode)
    return AfterNoun(ws, hword, hword_len, mode, jong);
  if (mode < kDriverMode || mode > kLongestPrefixMode || (mode == kNounMode && hword_len == 1))
    return 0;

  DIC_RESULT matches[kMaxDicResults];
  std::uint16_t count = 0;
  if (SearchDic(AnalysisDictionaries(), hword, hword_len, GetJosaHeaderIndex(hword[0]), matches, &count) == 0) return 0;
  if (mode == kLongestPrefixMode) {
    // The last match is taken as the longest. One syllable is not counted when jong is set, so len
    // 3 with a jong answers 2.
    const DIC_RESULT& longest = matches[count - 1];
    return longest.len - (longest.jong != 0 ? 1 : 0);
  }
  if (mode == kUnitNounMode) {
    // The first match with the unit-noun code is cut down to that code alone; the other matches
    // keep theirs.
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
      for (int c = 0; c < kMaxGroupCodes && matches[i].info[c] != 0; ++c) {
        if (matches[i].info[c] != kUnitNounCode) continue;
        matches[i].info[1] = 0;
        matches[i].info[0] = kUnitNounCode;
        found = true;
        break;
      }
    }
    if (!found) return 0;
  }
  if (mode == kNounMode) {
    // Only nouns of two or more syllables: the list ends before the first
    // one-syllable noun.
    int cut = 0;
    while (cut < count && !(IsNounCode(matches[cut].info[0]) && matches[cut].len == 1)) ++cut;
    if (cut == 0) return 0;
    count = static_cast<std::uint16_t>(cut);
  }
  return KAnalysisWord(ws, hword, hword_len, matches, count, mode);
}

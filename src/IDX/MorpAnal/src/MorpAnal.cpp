/*
 * Turns one Hangul word in Johab units into morpheme readings and then into index words.
 * GetIndexFromOneWord checks the length and the syllables, gives a copy of the word to MorpAnal_J
 * and selects index words from what that left. MorpAnal_J tries its sources in a fixed order until
 * one settles the word, with the unknown-word analysis as the last resort. The steps hand results
 * on through the workspace, where MorpResult_Index and SusaMorpResult_Index say how many records
 * count. CopyTextAnalyses is the shared path by which analyses held as text become MorpResult
 * records.
 */
#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/src/MorpAnal.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "IDX/MorpAnal/dict/src/AnalysisCodes.h"
#include "IDX/MorpAnal/dict/src/DicSearch.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/CheckSusaWord.h"
#include "IDX/MorpAnal/src/ConvertJo2Wan.h"

namespace {

bool CompleteSyllable(HANGUL u) {
  const unsigned cho = u.cho(), jung = u.jung(), jong = u.jong();
  if (u.sign() != 1 || cho < kFirstInitial || cho > kLastInitial) return false;
  // The vowel and final codes have gaps inside their ranges, so the range tests alone would accept
  // codes that stand for no letter.
  if (jung < kFirstVowel || jung > kLastVowel || IsVowelGap(jung)) return false;
  return jong >= kNoFinal && jong <= kLastFinal && jong != kFinalGap;
}

int Unknown(AnalysisWorkspace& ws, HANGUL* word, int len) {
  return KAnalysisUnknownWord(ws, word, static_cast<UWORD>(len)) != 0 ? 1 : 0;
}

// Text analyses into ws.MorpResult, each morpheme's label given by label(item,
// analysis) as a C string.
template <class Result, class Label>
int CopyTextAnalyses(AnalysisWorkspace& ws, const Result* res, int count, int max_morphemes, Label label) {
  // The count stays 0 until every morpheme has converted, so a failure halfway leaves no readings,
  // although some records are already overwritten.
  ws.MorpResult_Index = 0;
  count = std::min(count, kMaxReadings);
  for (int i = 0; i < count; ++i) {
    int morphemes = std::min<int>(res[i].nMorp, max_morphemes);
    for (int j = 0; j < morphemes; ++j) {
      const auto& item = res[i].MI[j];
      // The text field may be full, without its NUL.
      const auto* text = reinterpret_cast<const char*>(item.Morpheme);
      std::string bounded(text, strnlen(text, sizeof item.Morpheme));
      HANGUL units[kMaxMorphemeUnits];
      int n = Wan2Jo(bounded.c_str(), units, kMaxMorphemeUnits);
      if (n == 0) return 0;
      SetMorpheme(ws.MorpResult[i].MI[j], units, n, label(item));
    }
    ws.MorpResult[i].nMorp = static_cast<UWORD>(morphemes);
  }
  ws.MorpResult_Index = static_cast<UWORD>(count);
  return 1;
}

}  // namespace

int CheckJohabStr(const JO_CHAR* han_word, int hword_len) {
  for (int i = 0; i < hword_len; ++i)
    if (!CompleteSyllable(han_word[i])) return 0;
  return 1;
}

int CompJStr(const JO_CHAR* s1, int s1_len, const JO_CHAR* s2, int s2_len) {
  // Different lengths settle it first, which also keeps std::equal from reading past the end of
  // s2.
  if (s1_len != s2_len) return 1;
  return std::equal(s1, s1 + s1_len, s2) ? 0 : 1;
}

int CopyCNMAResultToMorpResult(AnalysisWorkspace& ws, const tCNMORP_RESULT* CNMorpRes,
                               int CNMorpRes_Index) {
  // One buffer serves every morpheme: SetMorpheme copies the label before the next call overwrites
  // it.
  char tag[8];
  return CopyTextAnalyses(ws, CNMorpRes, CNMorpRes_Index, kMaxMorphemes,
                          [&](const tCNMORP_ITEM& item) {
                            ConvertCNInfoToNewDicInfo(item.info, tag);
                            return static_cast<const char*>(tag);
                          });
}

int CopyUserAnsDicResultToMorpResult(AnalysisWorkspace& ws, const tUADMORP_RESULT* UADMorpRes,
                                     int UADMorpRes_Index) {
  return CopyTextAnalyses(ws, UADMorpRes, UADMorpRes_Index, kMaxMorphemes,
                          [](const tUADMORP_ITEM& item) {
                            return item.info == 'N' ? "ncn" : "nuk";
                          });
}

int CopyITFMAResultToMorpResult(AnalysisWorkspace& ws, const ITF_MA_RESULT& ma_res) {
  // The info field may be full with no NUL, so the copy has one byte more for the terminator.
  char tag[sizeof(ITF_MORP_ITEM::info) + 1];
  return CopyTextAnalyses(ws, ma_res.IMR, std::min<int>(ma_res.MARes_num, 20), 32,
                          [&](const ITF_MORP_ITEM& item) {
                            std::copy(item.info, item.info + sizeof item.info, tag);
                            tag[sizeof item.info] = '\0';
                            return static_cast<const char*>(tag);
                          });
}

int MorpAnal_J(AnalysisWorkspace& ws, HANGUL* han_word, int hword_len) {
  ws.MorpResult_Index = 0;
  // A single unit without a header index sends the whole word to the unknown-word analysis, before
  // any dictionary is searched.
  for (int i = 0; i < hword_len; ++i)
    if (GetJosaHeaderIndex(han_word[i]) < 0) return Unknown(ws, han_word, hword_len);

  const int h_idx = GetJosaHeaderIndex(han_word[0]);
  const UWORD len = static_cast<UWORD>(hword_len);
  std::uint16_t matches = 0;
  ws.MorpResult_Index = 0;
  // Matches alone do not settle the word: when KAnalysisWord makes no reading of them, the later
  // steps still run.
  if (SearchUserDic(AnalysisDictionaries(), han_word, hword_len, h_idx, ws.DicMatches, &matches) != 0 &&
      KAnalysisWord(ws, han_word, len, ws.DicMatches, matches, kDriverMode) != 0)
    return 1;

  // A compound found decides the word, even when its readings cannot be
  // copied: the compound dictionary overrides the main one.
  UWORD compounds = 0;
  if (CheckCompNounWord(ws, han_word, len, h_idx, ws.CNMorpRes, &compounds) == 1)
    return CopyCNMAResultToMorpResult(ws, ws.CNMorpRes, compounds);

  // The numeral readings stay in ws.SusaMorpResult for the index words; what
  // the numeral analysis's test of the rest left in ws.MorpResult stays ahead of
  // the unknown-word readings.
  char text[2 * kMaxWordLen + 1];
  // The buffer allows two bytes a unit and a NUL, so hword_len must not exceed kMaxWordLen, as
  // GetIndexFromOneWord ensures.
  ConvertJo2Wan(han_word, hword_len, text, sizeof text);
  ws.MorpResult_Index = 0;
  CheckSusaWord(ws, han_word, hword_len, text, ws.SusaMorpResult, &ws.SusaMorpResult_Index);

  if (SearchDic(AnalysisDictionaries(), han_word, hword_len, h_idx, ws.DicMatches, &matches) == 0)
    return Unknown(ws, han_word, hword_len);
  if (KAnalysisWord(ws, han_word, len, ws.DicMatches, matches, kDriverMode) != 0) return 1;
  // KAnalysisWord returns 0 only with MorpResult_Index at 0, so the unknown-word readings start
  // from an empty list here.
  return Unknown(ws, han_word, hword_len);
}

int GetIndexFromOneWord(const JO_CHAR* han_word, int hword_len,
                        JO_INDEX_WORD* idx_words, int mode) {
  return GetIndexFromOneWord(ProcessWorkspace(), han_word, hword_len, idx_words, mode);
}

int GetIndexFromOneWord(AnalysisWorkspace& ws, const JO_CHAR* han_word, int hword_len,
                        JO_INDEX_WORD* idx_words, int /*mode*/) {
  // A word settled by the user or compound dictionary never reaches CheckSusaWord, so without this
  // reset the previous word's numeral readings would still count.
  ws.SusaMorpResult_Index = 0;
  // The input is Johab syllables: no Hanja and no digit.
  ws.hanja_or_digit = false;
  if (hword_len <= 0 || hword_len > kMaxWordLen) return 0;
  // Stored before the syllable check, so a word refused there still leaves its text in idx_words;
  // one refused for its length leaves idx_words untouched.
  std::copy(han_word, han_word + hword_len, idx_words->org_str);
  idx_words->org_str_len = static_cast<UBYTE>(hword_len);
  if (CheckJohabStr(han_word, hword_len) == 0) return 0;
  // The analysis may rewrite and extend its word: it gets a copy with room.
  HANGUL word[kMaxWordUnits + 2] = {};
  std::copy(han_word, han_word + hword_len, word);
  int result = MorpAnal_J(ws, word, hword_len);
  if (result == 0) return 0;
  FilterJOIndexWord(ws, idx_words);
  return result;
}

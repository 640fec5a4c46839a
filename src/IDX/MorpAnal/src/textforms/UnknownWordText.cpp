/*
 * Carries unknown-word readings from the workspace to text records and from there to index words.
 * The analysis fills ws.MorpResult, CopyMorpResultToMAResult converts it, and
 * GetIndexWordFromMAResult works on the records alone, choosing nouns by their tags. The steps
 * must run in this order, since each reads what the one before it wrote.
 */
#include "IDX/MorpAnal/src/textforms/UnknownWordText.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "IDX/MorpAnal/src/textforms/ConvertInfo.h"

DWORD KAnalysisUnknownWord(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, ITF_MA_RESULT* ma_result) {
  // Calls the overload with three arguments, which does the analysis itself; this one only adds
  // the copy.
  KAnalysisUnknownWord(ws, h_word, h_word_len);
  if (ma_result != nullptr) CopyMorpResultToMAResult(ws, ma_result);
  return 1;
}

DWORD CopyMorpResultToMAResult(AnalysisWorkspace& ws, ITF_MA_RESULT* ma_result) {
  constexpr int kCapacity = std::extent_v<decltype(ITF_MA_RESULT::IMR)>;
  const int readings = std::min<int>(ws.MorpResult_Index, kCapacity);
  ma_result->MARes_num = static_cast<unsigned short>(readings);
  for (int i = 0; i < readings; ++i) {
    ma_result->IMR[i].nMorp = 0;
    AppendITFMorphemes(ma_result->IMR[i], ws.MorpResult[i]);
  }
  return 1;
}

// Entries are not compared with each other, so a reading with a single noun gives it twice. Nouns
// of 4 and 6 bytes around a 2-byte morpheme give entries at 0 and 6, then the joined 10 bytes at
// 0.
int GetIndexWordFromMAResult(INDEX_WORD* Index, const ITF_MA_RESULT& ma_result) {
  constexpr int kMaxEntries = 255;  // nIndex is one byte
  constexpr std::size_t kText = sizeof(INDEX_ITEM::str) - 1;
  Index->nIndex = 0;
  auto add = [&](const unsigned char* text, std::size_t len, std::size_t loc) {
    if (Index->nIndex >= kMaxEntries) return;
    INDEX_ITEM& item = Index->IDX[Index->nIndex++];
    std::memcpy(item.str, text, len);
    item.str[len] = 0;
    // The offset field is one byte, so larger offsets are stored as 255.
    item.loc = static_cast<unsigned char>(std::min<std::size_t>(loc, 255));
  };
  const int readings = std::min<int>(ma_result.MARes_num, std::extent_v<decltype(ma_result.IMR)>);
  for (int i = 0; i < readings; ++i) {
    const ITF_MORP_RESULT& r = ma_result.IMR[i];
    unsigned char joined[kText + 1];
    std::size_t joined_len = 0, offset = 0;
    const int morphemes = std::min<int>(r.nMorp, std::extent_v<decltype(r.MI)>);
    for (int j = 0; j < morphemes; ++j) {
      const ITF_MORP_ITEM& m = r.MI[j];
      const auto* text = m.Morpheme;
      const std::size_t len = strnlen(reinterpret_cast<const char*>(text), kText);
      // Only the first letter of the first tag counts, which takes in "ncn", "nbn" and "nq" alike.
      if (m.info[0] == 'n') {
        add(text, len, offset);
        // The joined nouns are cut after a whole character.
        for (std::size_t b = 0; b < len;) {
          const std::size_t step = text[b] >= 0x80 && b + 1 < len ? 2 : 1;
          if (joined_len + step > kText) break;
          std::memcpy(joined + joined_len, text + b, step);
          joined_len += step;
          b += step;
        }
      }
      offset += len;
    }
    // Added for each reading, so the result is 0 only when there are no readings.
    add(joined, joined_len, 0);
  }
  return Index->nIndex;
}

DWORD GetIndexFromUnknownWord(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, INDEX_WORD* Index) {
  // One record serves all calls. The copy sets its counts anew, so nothing of an earlier word is
  // read.
  static ITF_MA_RESULT ma_result;
  KAnalysisUnknownWord(ws, h_word, h_word_len, &ma_result);
  return GetIndexWordFromMAResult(Index, ma_result) > 0 ? 1 : 0;
}

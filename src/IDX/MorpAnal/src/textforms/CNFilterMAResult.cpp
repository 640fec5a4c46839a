/*
 * Pairs the decompositions of a compound with the readings of the text after it, either as a
 * printed line or as text records. In both forms the decompositions are the outer loop and the
 * readings in ws.MorpResult the inner one, so every pair comes out in the same order. The
 * decomposition part is converted here, and the rest is handed to PrintMorphemes and
 * AppendITFMorphemes, which continue where the first part stopped.
 */
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/textforms/CompNounDic.h"
#include "IDX/MorpAnal/src/textforms/ConvertInfo.h"
#include "IDX/MorpAnal/src/textforms/FilterMAResult.h"

namespace {

constexpr int kMaxTextReadings = std::extent_v<decltype(ITF_MA_RESULT::IMR)>;
constexpr int kMaxTextMorphemes = std::extent_v<decltype(ITF_MORP_RESULT::MI)>;

// Brings a stored count into 0..most before it bounds a loop, so a negative or too large count
// cannot index past a table.
int Count(int n, int most) { return std::clamp(n, 0, most); }

// The length is bounded by the field size, since a text that fills the field has no terminating
// NUL.
int TextLength(const tCNMORP_ITEM& m) {
  return static_cast<int>(strnlen(reinterpret_cast<const char*>(m.Morpheme), sizeof m.Morpheme));
}

void PrintDecomposition(std::FILE* out, const tCNMORP_RESULT& d) {
  for (int j = 0; j < Count(d.nMorp, kMaxMorphemes); ++j) {
    char name[16];
    ConvertCNInfoToDicInfo(d.MI[j].info, name);
    std::fprintf(out, "%.*s(%s) ", TextLength(d.MI[j]),
                 reinterpret_cast<const char*>(d.MI[j].Morpheme), name);
  }
}

// Appends the decomposition's morphemes with their tags, as many as the
// record takes.
void AppendDecomposition(ITF_MORP_RESULT& out, const tCNMORP_RESULT& d) {
  // Adds after what out already holds, so the caller must have set out.nMorp.
  for (int j = 0; j < Count(d.nMorp, kMaxMorphemes) && out.nMorp < kMaxTextMorphemes; ++j) {
    ITF_MORP_ITEM& item = out.MI[out.nMorp++];
    const int n = TextLength(d.MI[j]);
    std::memcpy(item.Morpheme, d.MI[j].Morpheme, n);
    item.Morpheme[n] = 0;
    ConvertCNInfoToNewDicInfo(d.MI[j].info, item.info);
  }
}

}  // namespace

int CNOutputMAResult(AnalysisWorkspace& ws, const tCNMORP_RESULT* CNMorpRes, int CNMorpRes_Index, int outFlag,
                     std::FILE* fd) {
  std::FILE* out = outFlag == 0 ? stdout : fd;
  const int readings = Count(ws.MorpResult_Index, kMaxReadings);
  for (int i = 0; i < Count(CNMorpRes_Index, kMaxReadings); ++i) {
    if (readings == 0) PrintDecomposition(out, CNMorpRes[i]);
    for (int r = 0; r < readings; ++r) {
      PrintDecomposition(out, CNMorpRes[i]);
      PrintMorphemes(out, ws.MorpResult[r]);
    }
  }
  std::fputs("\n", out);
  return 1;
}

// k numbers the records across both loops. With 3 decompositions and 8 readings, 24 pairs are
// possible, but the third decomposition gets only its first four before the limit of 20 stops it.
int CNFilterMAResult(AnalysisWorkspace& ws, ITF_MA_RESULT* ma_result, const tCNMORP_RESULT* CNMorpRes,
                     int CNMorpRes_Index) {
  const int readings = Count(ws.MorpResult_Index, kMaxReadings);
  int k = 0;
  for (int i = 0; i < Count(CNMorpRes_Index, kMaxReadings); ++i) {
    // Without readings of a rest, each decomposition is one analysis.
    for (int r = 0; r < std::max(readings, 1) && k < kMaxTextReadings; ++r, ++k) {
      ma_result->IMR[k].nMorp = 0;
      AppendDecomposition(ma_result->IMR[k], CNMorpRes[i]);
      // Both parts share one record's capacity: after 5 morphemes of decomposition, 27 of the 32
      // places are left for the reading.
      if (readings > 0) AppendITFMorphemes(ma_result->IMR[k], ws.MorpResult[r]);
    }
  }
  ma_result->MARes_num = static_cast<unsigned short>(k);
  return 1;
}

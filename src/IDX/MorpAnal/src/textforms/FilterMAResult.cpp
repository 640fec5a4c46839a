/*
 * Delivers the analyses of a word as sorted index nouns, as a listing or as text records. Numeral
 * analyses come in as a separate table and are combined with ws.MorpResult: the listing and the
 * records put the first numeral analysis in front of each reading, while the index collects from
 * both tables. Stored counts are limited to the table sizes before use, and the conversion of
 * single morphemes is left to MorphemeText and AppendITFMorphemes.
 */
#include "IDX/MorpAnal/src/textforms/FilterMAResult.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "IDX/MorpAnal/dict/src/AnalysisCodes.h"
#include "IDX/MorpAnal/dict/src/KscTables.h"
#include "IDX/MorpAnal/src/textforms/ConvertInfo.h"

namespace {

// Bounds the nouns collected before duplicates are removed; the limit on index words applies only
// afterwards.
constexpr std::size_t kMaxCandidates = 512;
constexpr int kMaxIndexWords = 255;  // nIndex is one byte
constexpr int kMaxTextReadings = std::extent_v<decltype(ITF_MA_RESULT::IMR)>;
constexpr std::size_t kTextCapacity = sizeof(INDEX_ITEM::str);

// Looks at the first info byte of the last morpheme only. The test for an empty reading comes
// first because the index would otherwise be -1.
bool EndsInNoun(const tMORP_RESULT& r) {
  if (r.nMorp == 0) return false;
  const unsigned c = r.MI[std::min<int>(r.nMorp, kMaxMorphemes) - 1].info[0];
  return IsIndexNounCode(c) || IsSplitNounCode(c);
}

bool IsNumeralPart(const tMORP_ITEM& m) {
  const char* label = MorphemeLabel(m);
  return std::strcmp(label, "SUSA") == 0 || std::strcmp(label, "UNIT") == 0;
}

// Bytes of a morpheme in the word's text: two for each unit KS X 1001 may
// hold, one for any other.
std::size_t TextBytes(const tMORP_ITEM& m) {
  // Counts from the units themselves rather than from a converted text, so the offset does not
  // depend on the room left in an output buffer.
  std::size_t n = 0;
  for (int i = 0, len = MorphemeLength(m); i < len; ++i)
    n += Jo2WanRow(m.Morpheme[i].j_code) != nullptr ? 2 : 1;
  return n;
}

// Appends the text form of m to item.str after its len bytes.
void AppendText(INDEX_ITEM& item, std::size_t* len, const tMORP_ITEM& m) {
  *len += MorphemeText(m, item.str + *len, kTextCapacity - *len);
}

int Readings(int count) { return std::clamp(count, 0, kMaxReadings); }

}  // namespace

void PrintMorphemes(std::FILE* out, const tMORP_RESULT& r) {
  for (int j = 0, n = std::min<int>(r.nMorp, kMaxMorphemes); j < n; ++j) {
    const tMORP_ITEM& m = r.MI[j];
    // Two bytes for each unit and one for the NUL.
    unsigned char text[2 * kMaxMorphemeUnits + 1];
    MorphemeText(m, text, sizeof text);
    const char* t = reinterpret_cast<const char*>(text);
    const char* label = reinterpret_cast<const char*>(m.info);
    // One code prints as "(32) ", a label as its own text, and several codes as a list such as
    // "(32 50) ". The string length separates the first two, since both have a count of 1.
    if (m.ninfo == 1 && strnlen(label, sizeof m.info) == 1) {
      std::fprintf(out, "%s(%d) ", t, m.info[0]);
    } else if (m.ninfo == 1 && strnlen(label, sizeof m.info) > 1) {
      std::fprintf(out, "%s(%s) ", t, label);
    } else {
      std::fprintf(out, "%s(%d", t, m.info[0]);
      for (int k = 1; k < std::min<int>(m.ninfo, kMaxInfoBytes); ++k)
        std::fprintf(out, " %d", m.info[k]);
      std::fputs(") ", out);
    }
  }
}

int compare_index_str(const INDEX_ITEM& idx1, const INDEX_ITEM& idx2) {
  return std::strcmp(reinterpret_cast<const char*>(idx1.str),
                     reinterpret_cast<const char*>(idx2.str));
}

int FilterIndexWord(AnalysisWorkspace& ws, INDEX_WORD* index_words, const tMORP_RESULT* sMorpResult,
                    int sMorpRes_Index) {
  index_words->nIndex = 0;
  std::vector<INDEX_ITEM> candidates;
  // The pointer returned is good only until the next call, because growing the vector may move its
  // elements. Null means that the candidate limit is reached.
  auto add = [&]() -> INDEX_ITEM* {
    if (candidates.size() == kMaxCandidates) return nullptr;
    INDEX_ITEM& c = candidates.emplace_back();
    c.str[0] = 0;
    c.loc = 0;
    return &c;
  };
  // Each numeral analysis gives one candidate: the texts of its leading SUSA and UNIT morphemes
  // run together, at offset 0. The first morpheme with another label ends the run.
  for (int i = 0; i < Readings(sMorpRes_Index); ++i) {
    INDEX_ITEM* c = add();
    if (c == nullptr) break;
    std::size_t len = 0;
    const tMORP_RESULT& r = sMorpResult[i];
    for (int j = 0; j < std::min<int>(r.nMorp, kMaxMorphemes) && IsNumeralPart(r.MI[j]); ++j)
      AppendText(*c, &len, r.MI[j]);
  }
  bool before_ends_in_noun = false;
  for (int i = 0; i < Readings(ws.MorpResult_Index); ++i) {
    const tMORP_RESULT& r = ws.MorpResult[i];
    const bool ends_in_noun = EndsInNoun(r);
    // An analysis ending in a noun after one that did not adds nothing.
    const bool take = i == 0 || before_ends_in_noun || !ends_in_noun;
    before_ends_in_noun = ends_in_noun;
    if (!take) continue;
    std::size_t offset = 0;
    // The offset moves on for every morpheme, noun or not. After a noun of two KS X 1001 units and
    // a particle of one, a second noun starts at 4 + 2 = 6.
    for (int j = 0; j < std::min<int>(r.nMorp, kMaxMorphemes); ++j) {
      const tMORP_ITEM& m = r.MI[j];
      if (IsIndexNounCode(m.info[0])) {
        if (INDEX_ITEM* c = add()) {
          std::size_t len = 0;
          AppendText(*c, &len, m);
          c->loc = static_cast<unsigned char>(offset);
        }
      }
      offset += TextBytes(m);
    }
  }
  if (candidates.empty()) return 0;
  // Equal texts must become neighbours for the duplicate test below. The sort has to be stable so
  // that the first one collected, whose offset is kept, stays in front of its equals.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const INDEX_ITEM& a, const INDEX_ITEM& b) {
                     return compare_index_str(a, b) < 0;
                   });
  for (std::size_t i = 0; i < candidates.size() && index_words->nIndex < kMaxIndexWords; ++i)
    if (i == 0 || compare_index_str(candidates[i - 1], candidates[i]) != 0)
      index_words->IDX[index_words->nIndex++] = candidates[i];
  return 1;
}

// Standard output gets a line for each analysis, while fd gets them behind tabs on one line that
// is closed at the end, even when there was nothing to print.
void ReGenMAResult(AnalysisWorkspace& ws, int flag, std::FILE* fd, const tMORP_RESULT* sMorpResult,
                   int sMorpResult_Index) {
  std::FILE* out = flag == 0 ? stdout : fd;
  const char* lead = flag == 0 ? "     " : "\t";
  const bool to_stdout = flag == 0;
  const int readings = Readings(ws.MorpResult_Index);
  const int numerals = Readings(sMorpResult_Index);
  if (readings == 0 && numerals > 0) {
    std::fputs(lead, out);
    PrintMorphemes(out, sMorpResult[0]);
    if (to_stdout) std::fputs("\n", out);
  }
  for (int i = 0; i < readings; ++i) {
    std::fputs(lead, out);
    if (numerals > 0) PrintMorphemes(out, sMorpResult[0]);
    PrintMorphemes(out, ws.MorpResult[i]);
    if (to_stdout) std::fputs("\n", out);
  }
  if (!to_stdout) std::fputs("\n", out);
}

void FilterMAResult(AnalysisWorkspace& ws, ITF_MA_RESULT* ma_result, const tMORP_RESULT* sMorpResult,
                    int sMorpResult_Index) {
  const int numerals = Readings(sMorpResult_Index);
  if (ws.MorpResult_Index == 0) {
    // With no analyses of either kind ma_result is left untouched, its count included.
    if (numerals == 0) return;
    const int n = std::min(numerals, kMaxTextReadings);
    for (int i = 0; i < n; ++i) {
      ma_result->IMR[i].nMorp = 0;
      AppendITFMorphemes(ma_result->IMR[i], sMorpResult[i]);
    }
    ma_result->MARes_num = static_cast<unsigned short>(n);
    return;
  }
  const int n = std::min(Readings(ws.MorpResult_Index), kMaxTextReadings);
  for (int i = 0; i < n; ++i) {
    // The append functions add behind nMorp, so it is reset before the numeral part but not
    // between the two parts.
    ma_result->IMR[i].nMorp = 0;
    if (numerals > 0) AppendITFMorphemes(ma_result->IMR[i], sMorpResult[0]);
    AppendITFMorphemes(ma_result->IMR[i], ws.MorpResult[i]);
  }
  ma_result->MARes_num = static_cast<unsigned short>(n);
}

// Continues at the count already in ma_result, so that must be set beforehand. Starting from 18
// with 5 readings, only the first 2 are added.
void Add_MorpResult(AnalysisWorkspace& ws, ITF_MA_RESULT* ma_result) {
  int at = std::min<int>(ma_result->MARes_num, kMaxTextReadings);
  for (int i = 0; i < Readings(ws.MorpResult_Index) && at < kMaxTextReadings; ++i) {
    ma_result->IMR[at].nMorp = 0;
    AppendITFMorphemes(ma_result->IMR[at++], ws.MorpResult[i]);
  }
  ma_result->MARes_num = static_cast<unsigned short>(at);
}

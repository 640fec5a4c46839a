/*
 * Converts a UTF-8 word to Johab units, runs them through GetIndexFromOneWord and prints the
 * records it fills as text. The driver leaves its readings in the workspace and its index words in
 * a separate record, so a row has to be formatted before the same workspace takes another word.
 * The formatting functions only read the records.
 */
#include "support/AnalysisFormat.h"

#include <cstdint>
#include <memory>

#include "IDX/IDX.2001/IDX_UTF.h"
#include "IDX/IDX.2001/Johab.h"
#include "IDX/MorpAnal/src/MorpAnal.h"

namespace {

// Longest token the by-analysis method analyses, in code points.
constexpr int kMaxTokenCodePoints = 42;

// The word through the driver in ws, its index words into index; false for
// a word not analysed.
bool Analyse(AnalysisWorkspace& ws, const std::string& word, JO_INDEX_WORD& index) {
  std::vector<JO_CHAR> units;
  if (!HangulWordUnits(word, &units)) return false;
  return GetIndexFromOneWord(ws, units.data(), static_cast<int>(units.size()), &index, 0) != 0;
}

}  // namespace

std::string IndexEntries(const JO_INDEX_WORD& index) {
  std::string out;
  for (int k = 0; k < index.nIndex; ++k) {
    const JO_INDEX_ITEM& e = index.IDX[k];
    if (e.str_len == 0) continue;
    // Testing out rather than k avoids a leading blank when the first entries are skipped.
    if (!out.empty()) out += ' ';
    out += UnitsToUtf8(e.str, e.str_len) + "/" + std::to_string(e.loc);
  }
  return out;
}

std::string MorphemesText(const tMORP_RESULT& reading, int first) {
  std::string out;
  for (int j = first; j < reading.nMorp; ++j) {
    const tMORP_ITEM& m = reading.MI[j];
    // Compared with first, not 0, so that a reading printed from its second morpheme does not
    // begin with "+".
    if (j > first) out += '+';
    out += UnitsToUtf8(m.Morpheme, MorphemeLength(m)) + "/";
    // The system's own rule: one byte is a code, more are a label.
    if (m.ninfo == 1 && m.info[0] != 0 && m.info[1] != 0) {
      out += MorphemeLabel(m);
    } else {
      // The codes end at ninfo or at the first zero, whichever comes first.
      for (int c = 0; c < m.ninfo && m.info[c] != 0; ++c) {
        if (c > 0) out += ',';
        out += std::to_string(m.info[c]);
      }
    }
  }
  return out;
}

std::string Readings(const tMORP_RESULT* results, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += " ; ";
    out += MorphemesText(results[i], 0);
  }
  return out;
}

bool HangulWordUnits(const std::string& utf8, std::vector<JO_CHAR>* units) {
  // A code point takes at least one byte of UTF-8, so one slot per byte plus one is enough: three
  // syllables of three bytes get 10 slots.
  std::vector<UTF32> code_points(utf8.size() + 1);
  int count = 0;
  IDX_UTF8toUTF32(utf8.c_str(), code_points.data(), &count, code_points.size());
  if (count == 0 || count > kMaxTokenCodePoints) return false;
  units->clear();
  for (int i = 0; i < count; ++i) {
    std::uint16_t unit = ucs2_to_johab(code_points[i]);
    // A failure here leaves the units converted so far in the vector, so callers may use it only
    // after true.
    if (unit == 0) return false;
    units->push_back(HANGUL{unit});
  }
  return true;
}

std::string UnitsToUtf8(const JO_CHAR* units, int n) {
  std::vector<UTF32> code_points;
  for (int i = 0; i < n; ++i) {
    std::uint32_t cp = johab_to_ucs2(units[i].j_code);
    code_points.push_back(cp == 0xFFFD ? '?' : cp);
  }
  char out[kIdxMaxUtf8Bytes + 1];
  IDX_UTF32toUTF8(code_points.data(), static_cast<int>(code_points.size()), out);
  return out;
}

std::string IndexLine(const std::string& word) {
  static JO_INDEX_WORD index;
  const bool ok = Analyse(ProcessWorkspace(), word, index);
  return word + "\t" + (ok ? IndexEntries(index) : "-");
}

std::string GoldenRow(AnalysisWorkspace& ws, const std::string& word) {
  // One record per call, unlike the static one in IndexLine, so threads with separate workspaces
  // do not share it.
  auto index = std::make_unique<JO_INDEX_WORD>();
  if (!Analyse(ws, word, *index)) return word + "\t-\t-\t-";
  // The word's readings stay in the workspace.
  return word + "\t" + Readings(ws.MorpResult, ws.MorpResult_Index) + "\t" +
         Readings(ws.SusaMorpResult, ws.SusaMorpResult_Index) + "\t" + IndexEntries(*index);
}

std::string GoldenRow(const std::string& word) { return GoldenRow(ProcessWorkspace(), word); }

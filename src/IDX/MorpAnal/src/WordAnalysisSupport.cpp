#include "IDX/MorpAnal/src/WordAnalysisSupport.h"

bool AddMorpheme(const HANGUL* units, int n, const char* label) {
  if (MorpResult_Index >= kMaxReadings || Morpheme_Index >= kMaxMorphemes) return false;
  tMORP_RESULT& r = MorpResult[MorpResult_Index];
  if (!SetMorpheme(r.MI[Morpheme_Index], units, n, label)) return false;
  ++Morpheme_Index;
  r.nMorp = Morpheme_Index;
  return true;
}

bool CountReading() {
  if (MorpResult_Index >= kMaxReadings) return false;
  MorpResult[MorpResult_Index].nMorp = Morpheme_Index;
  ++MorpResult_Index;
  return true;
}

std::string CodeLabel(char prefix, const JEDIC_RESULT* res, int count) {
  std::string label(1, prefix);
  if (count == 0) return label;
  const int longest = res[count - 1].len;
  for (int i = count - 1; i >= 0 && res[i].len == longest; --i) {
    std::string code = std::to_string(res[i].info);
    if (label.size() + code.size() > static_cast<std::size_t>(kMaxInfoBytes)) break;
    label += code;
  }
  return label;
}

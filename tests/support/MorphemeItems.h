// Test support: analyser records made from Hangul syllables written in the
// test's own source (U"...") rather than from dictionaries.
#ifndef TARVINO_TESTS_SUPPORT_MORPHEMEITEMS_H_
#define TARVINO_TESTS_SUPPORT_MORPHEMEITEMS_H_

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "IDX/MorpAnal/src/MorpRecords.h"

inline std::vector<HANGUL> SyllableUnits(std::u32string_view syllables) {
  std::vector<HANGUL> u;
  for (char32_t c : syllables) u.push_back(HangulOfSyllable(c));
  return u;
}

// A morpheme holding dictionary info codes (ninfo of them).
inline tMORP_ITEM CodedMorpheme(std::u32string_view syllables,
                                std::initializer_list<UBYTE> codes) {
  tMORP_ITEM m{};
  int n = 0;
  for (char32_t c : syllables) m.Morpheme[n++] = HangulOfSyllable(c);
  m.ninfo = static_cast<UWORD>(codes.size());
  std::copy(codes.begin(), codes.end(), m.info);
  return m;
}

// A morpheme holding one label.
inline tMORP_ITEM LabelledMorpheme(std::u32string_view syllables, const char* label) {
  tMORP_ITEM m = CodedMorpheme(syllables, {});
  m.ninfo = 1;
  std::strcpy(reinterpret_cast<char*>(m.info), label);
  return m;
}

#endif  // TARVINO_TESTS_SUPPORT_MORPHEMEITEMS_H_

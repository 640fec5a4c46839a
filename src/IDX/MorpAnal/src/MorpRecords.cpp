/*
 * Measures and fills morpheme records, whose unit text ends at a zero unit.
 */
#include "IDX/MorpAnal/src/MorpRecords.h"

#include <cstring>

int MorphemeLength(const tMORP_ITEM& m) {
  int n = 0;
  while (n < kMaxMorphemeUnits && m.Morpheme[n].j_code != 0) ++n;
  return n;
}

bool SetMorpheme(tMORP_ITEM& m, const HANGUL* units, int n, const char* label) {
  if (n < 0 || n > kMaxMorphemeUnits) return false;
  for (int i = 0; i < n; ++i) m.Morpheme[i] = units[i];
  // With n at kMaxMorphemeUnits this writes one element beyond the units, so Morpheme needs room
  // for the terminator.
  m.Morpheme[n] = HANGUL{};
  m.ninfo = 1;
  std::size_t len = std::strlen(label);
  if (len > kMaxInfoBytes) len = kMaxInfoBytes;
  std::memcpy(m.info, label, len);
  m.info[len] = 0;
  return true;
}

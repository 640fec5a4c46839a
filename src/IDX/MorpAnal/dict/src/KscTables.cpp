#include "IDX/MorpAnal/dict/src/KscTables.h"

#include "IDX/MorpAnal/dict/src/AnalysisCodes.h"
#include "IDX/MorpAnal/dict/src/HANGUL.h"

namespace {

// The syllable list, generated from glibc iconv by make_ksc_syllables.py.
#include "KscSyllables.inc"

// Final-consonant index (1..27, Unicode order) of the 30 consonant jamo of row
// 0xA4; 0 for the three that cannot close a syllable.
constexpr std::array<std::uint8_t, 30> kJamoFinal = {
    1, 2, 3, 4, 5, 6, 7, 0, 8, 9, 10, 11, 12, 13, 14,
    15, 16, 17, 0, 18, 19, 20, 21, 22, 0, 23, 24, 25, 26, 27};
constexpr int kJamoConsonants = 30;

constexpr std::uint16_t JongCode(unsigned index) {
  if (index == 0) return kNoFinal;
  return static_cast<std::uint16_t>(index <= 16 ? index + 1 : index + 2);
}

constexpr std::uint16_t Johab(unsigned cho, unsigned jung, unsigned jong) {
  return static_cast<std::uint16_t>(0x8000 | cho << 10 | jung << 5 | jong);
}

constexpr std::uint16_t UnitOfSyllable(char32_t code) {
  return HangulOfSyllable(code).j_code;
}

constexpr std::uint16_t UnitOfJamo(int cell) {
  if (cell < kJamoConsonants) {
    unsigned final_index = kJamoFinal[cell];
    return final_index == 0 ? 0 : Johab(kInitialFill, kVowelFill, JongCode(final_index));
  }
  // A vowel's code is that of the syllable 아, 애 ... 이 with initial fill.
  HANGUL unit = HangulOfSyllable(0xC544 + 28 * static_cast<unsigned>(cell - kJamoConsonants));
  return Johab(kInitialFill, unit.jung(), kNoFinal);
}

constexpr std::uint16_t KscOfBucket(int bucket) {
  if (bucket < kFirstSyllableBucket) return static_cast<std::uint16_t>(0xA4A1 + bucket);
  int s = bucket - kFirstSyllableBucket;
  return static_cast<std::uint16_t>((0xB0 + s / 94) << 8 | (0xA1 + s % 94));
}

// The syllables whose form without final is missing from KS X 1001, and the
// neighbour each one's bucket points to instead (Unicode code points).
constexpr char32_t kBareFormExceptions[][2] = {
    {0xB8A8, 0xB878},  // 뢨 -> 롸
    {0xC345, 0xC314},  // 썅 -> 쌔
    {0xC3C0, 0xC384},  // 쏀 -> 쎄
    {0xC4E9, 0xC4B8},  // 쓩 -> 쒸
    {0xCB41, 0xCB10},  // 쭁 -> 쬐
};

constexpr int SyllableBucket(char32_t code) {
  for (int i = 0; i < kKscSyllableCount; ++i)
    if (kKscSyllables[i] == code) return i + kFirstSyllableBucket;
  return -1;
}

}  // namespace

std::uint16_t SyllableUnit(char32_t code) { return UnitOfSyllable(code); }

constexpr std::array<KSC_JOHAB, kKscSyllableCount> conv_tbl = [] {
  std::array<KSC_JOHAB, kKscSyllableCount> t{};
  for (int i = 0; i < kKscSyllableCount; ++i)
    t[i] = {KscOfBucket(i + kFirstSyllableBucket), UnitOfSyllable(kKscSyllables[i])};
  return t;
}();

constexpr std::array<KSC_JOHAB, kKscJamoCount> cnvt_tbl_jaso = [] {
  std::array<KSC_JOHAB, kKscJamoCount> t{};
  for (int i = 0; i < kKscJamoCount; ++i) t[i] = {KscOfBucket(i), UnitOfJamo(i)};
  return t;
}();

constexpr std::array<JO2WAN, kJo2WanRows> jo2wan = [] {
  std::array<JO2WAN, kJo2WanRows> t{};
  for (int r = 0; r < kJo2WanRows; ++r)
    t[r] = {static_cast<std::uint16_t>(kJo2WanFirst + r), 0, kJo2WanNoBucket};
  for (int i = 0; i < kKscJamoCount; ++i) {
    if (cnvt_tbl_jaso[i].johab == 0) continue;
    JO2WAN& row = t[cnvt_tbl_jaso[i].johab - kJo2WanFirst];
    row.ksc = cnvt_tbl_jaso[i].ksc;
    row.bucket = static_cast<std::uint16_t>(i);
  }
  for (int i = 0; i < kKscSyllableCount; ++i) {
    JO2WAN& row = t[conv_tbl[i].johab - kJo2WanFirst];
    row.ksc = conv_tbl[i].ksc;
    row.bucket = static_cast<std::uint16_t>(i + kFirstSyllableBucket);
  }
  return t;
}();

constexpr std::array<std::uint16_t, kKscSyllableCount> NoJongIdx = [] {
  std::array<std::uint16_t, kKscSyllableCount> t{};
  int exceptions = 0;
  for (int i = 0; i < kKscSyllableCount; ++i) {
    std::uint16_t unit = conv_tbl[i].johab;
    if ((unit & 0x1F) == 1) continue;
    std::uint16_t bare = static_cast<std::uint16_t>((unit & ~0x1F) | 1);
    std::uint16_t bucket = jo2wan[bare - kJo2WanFirst].bucket;
    if (bucket == kJo2WanNoBucket) {
      for (const auto& [from, to] : kBareFormExceptions)
        if (kKscSyllables[i] == from) bucket = static_cast<std::uint16_t>(SyllableBucket(to));
      ++exceptions;
    }
    t[i] = bucket;
  }
  // Fails the build when the syllable list gains a bare form the exception
  // list does not name (the bucket would stay 50000).
  if (exceptions != static_cast<int>(std::size(kBareFormExceptions))) throw "exceptions";
  for (std::uint16_t b : t)
    if (b == kJo2WanNoBucket) throw "unnamed exception";
  return t;
}();

static_assert(conv_tbl[0].ksc == 0xB0A1 && conv_tbl[0].johab == 0x8861);
static_assert(conv_tbl[kKscSyllableCount - 1].ksc == 0xC8FE &&
              conv_tbl[kKscSyllableCount - 1].johab == kJo2WanLast);
static_assert(jo2wan[0].ksc == 0xA4A1 && jo2wan[0].bucket == 0);

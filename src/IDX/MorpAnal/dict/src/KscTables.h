// The KS X 1001 <-> Johab tables of the analyser: conv_tbl (the 2,350
// syllables), cnvt_tbl_jaso (the 51 jamo), jo2wan (every Johab code from
// 0x8442 to 0xD3B7 with its KS X 1001 code and dictionary bucket) and
// NoJongIdx (the bucket of a syllable without its final consonant). All are
// computed at compile time from the syllable list and the Johab arithmetic;
// constant data, any thread.
#ifndef TARVINO_IDX_KSCTABLES_H_
#define TARVINO_IDX_KSCTABLES_H_

#include <array>
#include <cstdint>

// One KS X 1001 character and its unit (conv_tbl, cnvt_tbl_jaso).
struct KSC_JOHAB {
  std::uint16_t ksc;    // lead byte in the high half
  std::uint16_t johab;  // 0 for the three consonants without a final form
};

// One row of jo2wan.
struct JO2WAN {
  std::uint16_t johab;
  std::uint16_t ksc;     // 0 when KS X 1001 has no character with this unit
  std::uint16_t bucket;  // kJo2WanNoBucket when there is none
};

constexpr int kKscSyllableCount = 2350;
constexpr int kKscJamoCount = 51;
constexpr std::uint16_t kJo2WanFirst = 0x8442;
constexpr std::uint16_t kJo2WanLast = 0xD3B7;
constexpr int kJo2WanRows = kJo2WanLast - kJo2WanFirst + 1;
// Stored as the table has always carried it; readers turn it into -1.
constexpr std::uint16_t kJo2WanNoBucket = 50000;
// Buckets 51..2400 are the syllables, in KS X 1001 order.
constexpr int kFirstSyllableBucket = 51;
constexpr int kLastSyllableBucket = kFirstSyllableBucket + kKscSyllableCount - 1;

extern const std::array<KSC_JOHAB, kKscSyllableCount> conv_tbl;
extern const std::array<KSC_JOHAB, kKscJamoCount> cnvt_tbl_jaso;
extern const std::array<JO2WAN, kJo2WanRows> jo2wan;
// Index: syllable bucket - 51. The bucket of the syllable without its final
// consonant, 0 when it has none. Five syllables whose bare form KS X 1001
// lacks point at a neighbour: 뢨 롸, 썅 쌔, 쏀 쎄, 쓩 쒸, 쭁 쬐.
extern const std::array<std::uint16_t, kKscSyllableCount> NoJongIdx;

// The jo2wan row of a unit, nullptr outside 0x8442..0xD3B7.
inline const JO2WAN* Jo2WanRow(std::uint16_t unit) {
  if (unit < kJo2WanFirst || unit > kJo2WanLast) return nullptr;
  return &jo2wan[unit - kJo2WanFirst];
}

// Johab unit of a Unicode Hangul syllable (U+AC00..U+D7A3), else 0.
std::uint16_t SyllableUnit(char32_t code);

#endif  // TARVINO_IDX_KSCTABLES_H_

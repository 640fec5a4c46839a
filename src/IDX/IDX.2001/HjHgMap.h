// HjHgMap: the built-in reading of every Hanja of the Basic Multilingual
// Plane as one Hangul syllable (its plain, not word-initial, form). Indexed
// by code point; a code point that is no mapped Hanja maps to itself.
// Constant data built at compile time; safe from any thread and after fork.
#ifndef TARVINO_IDX_HJHGMAP_H_
#define TARVINO_IDX_HJHGMAP_H_

#include <array>
#include <cstdint>

extern const std::array<std::uint16_t, 65536> HjHgMap;

// The three ranges that are mapped, 27,786 code points in all.
inline constexpr std::uint32_t kHjHgMappedRanges[3][2] = {
    {0x3400, 0x4DB5}, {0x4E00, 0x9FA5}, {0xF900, 0xFA2D}};

#endif  // TARVINO_IDX_HJHGMAP_H_

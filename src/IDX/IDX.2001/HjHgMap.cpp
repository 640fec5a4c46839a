#include "IDX/IDX.2001/HjHgMap.h"

#include <cstddef>

namespace {

#include "HjHgMap_readings.inc"

template <std::size_t N>
constexpr void Fill(std::array<std::uint16_t, 65536>& map, std::uint32_t first,
                    std::uint32_t last, const char16_t (&readings)[N]) {
  // One reading per code point of the range, and the literal's NUL.
  if (N - 1 != last - first + 1) throw "reading count does not match range";
  for (std::uint32_t cp = first; cp <= last; ++cp) {
    map[cp] = readings[cp - first];
  }
}

constexpr std::array<std::uint16_t, 65536> BuildMap() {
  std::array<std::uint16_t, 65536> map{};
  for (std::uint32_t cp = 0; cp < map.size(); ++cp) {
    map[cp] = static_cast<std::uint16_t>(cp);
  }
  Fill(map, 0x3400, 0x4DB5, kHjHgReadings3400);
  Fill(map, 0x4E00, 0x9FA5, kHjHgReadings4E00);
  Fill(map, 0xF900, 0xFA2D, kHjHgReadingsF900);
  return map;
}

constexpr std::array<std::uint16_t, 65536> kMap = BuildMap();

// Readings the product has always given; a regenerated table must keep them.
static_assert(kMap[0x4E00] == 0xC77C && kMap[0x5B78] == 0xD559 &&
              kMap[0x674E] == 0xB9AC && kMap[0x6A02] == 0xC545 &&
              kMap[0xF900] == 0xAC1C && kMap[0x3400] == 0xAD6C &&
              kMap[0x5B57] == 0xC790 && kMap[0x6821] == 0xAD50 &&
              kMap[0x6F22] == 0xD55C);

}  // namespace

const std::array<std::uint16_t, 65536> HjHgMap = kMap;

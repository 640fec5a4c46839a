// The error catalogue's entries in their fixed order. Read-only constant
// data shared by every process; the order matters because a code may
// appear more than once and lookups keep the last match.
#ifndef TARVINO_COMMON_TARVINOERRORTABLE_H_
#define TARVINO_COMMON_TARVINOERRORTABLE_H_

#include <cstdint>
#include <span>
#include <string_view>

struct TarvinoErrorEntry {
  std::int32_t code;
  std::string_view message;
};

// Every message fits the catalogue's 256-byte text field with its NUL.
inline constexpr std::size_t kTarvinoErrorMessageMax = 255;

std::span<const TarvinoErrorEntry> TarvinoErrorEntries();

#endif  // TARVINO_COMMON_TARVINOERRORTABLE_H_

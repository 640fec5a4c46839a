// HanjaTbl: the Hangul reading of each of the 4,888 Hanja of KS X 1001, as
// the EUC-KR code of the reading (lead byte in the high half). Hj2HgProc
// reads a KS X 1001 Hanja code in place and returns 1; any other code is
// left alone and gives 0. Constant data; safe from any thread.
#ifndef TARVINO_IDX_HANJATBL_H_
#define TARVINO_IDX_HANJATBL_H_

#include <cstddef>
#include <cstdint>

// A two-byte KS X 1001 code, lead byte in the high half.
using H_CHAR = std::uint16_t;

inline constexpr std::size_t kHanjaTblSize = 4888;
extern const std::uint16_t HanjaTbl[kHanjaTblSize];

std::uint16_t Hj2HgProc(H_CHAR* han_char);

#endif  // TARVINO_IDX_HANJATBL_H_

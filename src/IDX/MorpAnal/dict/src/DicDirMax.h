// The longest dictionary directory the loaders take, for them and for the
// programs that check a configured root against it (through IDX.h).
#ifndef TARVINO_IDX_DICDIRMAX_H_
#define TARVINO_IDX_DICDIRMAX_H_

#include <cstddef>

// Its tail and compound-noun paths stay within 127 bytes.
inline constexpr std::size_t kDicDirMax = 114;

#endif  // TARVINO_IDX_DICDIRMAX_H_

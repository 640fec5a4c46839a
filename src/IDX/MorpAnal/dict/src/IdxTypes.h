// The indexer's and analyser's fixed-width integer names, kept with the
// dictionary store so that the analyser and the indexer above it both include
// downward. Plain aliases: repeating one of them elsewhere with the same type
// is harmless.
#ifndef TARVINO_IDX_IDXTYPES_H_
#define TARVINO_IDX_IDXTYPES_H_

#include <cstdint>

using BYTE = std::int8_t;
using UBYTE = std::uint8_t;
using WORD = std::int16_t;
using UWORD = std::uint16_t;
using DWORD = std::int32_t;
using UDWORD = std::uint32_t;

#endif  // TARVINO_IDX_IDXTYPES_H_

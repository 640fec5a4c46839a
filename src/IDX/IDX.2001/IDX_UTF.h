// The indexer's UTF-8 <-> UTF-32 wrappers. IDX_UTF8toUTF32 stores at most
// `capacity` (by default 1,000,000) code points; IDX_UTF32toUTF8 writes at
// most 1,024 bytes and a NUL after them into a buffer of at least 1,025.
// Both return 1. No state; safe from any thread.
#ifndef TARVINO_IDX_IDX_UTF_H_
#define TARVINO_IDX_IDX_UTF_H_

#include <cstddef>

#include "IDX/IDX.2001/ConvertUTF.h"

inline constexpr std::size_t kIdxMaxCodePoints = 1000000;
inline constexpr std::size_t kIdxMaxUtf8Bytes = 1024;

int IDX_UTF8toUTF32(const char* src, UTF32* dest, int* count,
                    std::size_t capacity = kIdxMaxCodePoints);
int IDX_UTF32toUTF8(const UTF32* src, int count, char* dest);

#endif  // TARVINO_IDX_IDX_UTF_H_

/*
 * Runs the ConvertUTF routines in strict mode on C strings and counts, with output bounded, and
 * returns 1 whatever the converter reports.
 */
#include "IDX/IDX.2001/IDX_UTF.h"

#include <algorithm>
#include <cstring>

int IDX_UTF8toUTF32(const char* src, UTF32* dest, int* count,
                    std::size_t capacity) {
  const auto* source = reinterpret_cast<const UTF8*>(src);
  const UTF8* sourceEnd = source + std::strlen(src);
  UTF32* target = dest;
  ConvertUTF8toUTF32(&source, sourceEnd, &target,
                     dest + std::min(capacity, kIdxMaxCodePoints),
                     strictConversion, count);
  return 1;
}

int IDX_UTF32toUTF8(const UTF32* src, int count, char* dest) {
  const UTF32* source = src;
  auto* target = reinterpret_cast<UTF8*>(dest);
  int written = 0;
  // A negative count is taken as 0 and gives an empty string.
  ConvertUTF32toUTF8(&source, src + std::max(count, 0), &target,
                     target + kIdxMaxUtf8Bytes, strictConversion, &written);
  dest[written] = '\0';
  return 1;
}

/*
 * Replaces Hanja with their Hangul readings by looking code points up in HjHgMap.
 * Hanja2Hangul_UTF8 copies the text with its NUL and lets Hanja2HangulInPlace walk the copy one
 * sequence at a time, while Hanja2Hangul_UCS4 indexes the map directly.
 */
#include "IDX/IDX.2001/Hanja2Hangul.h"

#include <cstring>

#include "IDX/IDX.2001/HjHgMap.h"

namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

void Hanja2HangulInPlace(char* text, std::size_t len) {
  auto* p = reinterpret_cast<unsigned char*>(text);
  std::size_t i = 0;
  while (i < len) {
    const unsigned char lead = p[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const std::size_t left = len - i;
    if (lead >= 0xE0 && lead <= 0xEF) {
      if (left < 3 || !IsContinuation(p[i + 1]) || !IsContinuation(p[i + 2])) {
        // Stepping one byte, not three, lets a well-formed sequence right behind a broken lead
        // still be converted.
        ++i;
        continue;
      }
      // Three bytes yield at most 0xFFFF, so the index stays inside the map. E4 B8 80 gives
      // 0x4E00, whose reading 0xC77C is written back as EC 9D BC.
      const unsigned cp = (lead & 0x0Fu) << 12 | (p[i + 1] & 0x3Fu) << 6 |
                          (p[i + 2] & 0x3Fu);
      const unsigned hangul = HjHgMap[cp];
      if (hangul != cp) {
        // Every mapped value is a Hangul syllable, three bytes in UTF-8.
        p[i] = static_cast<unsigned char>(0xE0 | hangul >> 12);
        p[i + 1] = static_cast<unsigned char>(0x80 | ((hangul >> 6) & 0x3F));
        p[i + 2] = static_cast<unsigned char>(0x80 | (hangul & 0x3F));
      }
      i += 3;
    } else if (lead >= 0xC0 && lead <= 0xDF && left >= 2 &&
               IsContinuation(p[i + 1])) {
      i += 2;
    } else if (lead >= 0xF0 && lead <= 0xF7 && left >= 4 &&
               IsContinuation(p[i + 1]) && IsContinuation(p[i + 2]) &&
               IsContinuation(p[i + 3])) {
      i += 4;
    } else {
      ++i;
    }
  }
}

std::size_t Hanja2Hangul_UTF8(const char* src, char* dest) {
  const std::size_t len = std::strlen(src);
  if (dest != src) std::memmove(dest, src, len + 1);
  Hanja2HangulInPlace(dest, len);
  return len;
}

void Hanja2Hangul_UCS4(const UTF32* src, int src_len, UTF32* dest) {
  for (int i = 0; i < src_len; ++i) {
    dest[i] = src[i] <= 0xFFFF ? HjHgMap[src[i]] : src[i];
  }
}

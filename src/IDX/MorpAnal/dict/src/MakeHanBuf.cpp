#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"

#include <array>

namespace {

constexpr int kJamoBuckets = 51;

// Johab vowel codes of the 21 modern vowels, in Unicode order.
constexpr std::array<uint16_t, 21> kJung = {
    3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 26, 27, 28, 29};
// Final-consonant index (1..27, Unicode order) of the 30 consonant jamo of row
// 0xA4; 0 for the three that cannot close a syllable.
constexpr std::array<uint8_t, 30> kJamoFinal = {
    1, 2, 3, 4, 5, 6, 7, 0, 8, 9, 10, 11, 12, 13, 14,
    15, 16, 17, 0, 18, 19, 20, 21, 22, 0, 23, 24, 25, 26, 27};

uint16_t JongCode(unsigned index) {
  if (index == 0) return 1;
  return static_cast<uint16_t>(index <= 16 ? index + 1 : index + 2);
}

uint16_t Johab(unsigned cho, unsigned jung, unsigned jong) {
  return static_cast<uint16_t>(0x8000 | cho << 10 | jung << 5 | jong);
}

// A table rather than iconv: a request process would otherwise load the
// converter modules again for every user dictionary it reads.
#include "KscSyllables.inc"

}  // namespace

int KscBucket(unsigned char lead, unsigned char trail) {
  if (lead == 0xA4 && trail >= 0xA1 && trail < 0xA1 + kJamoBuckets)
    return trail - 0xA1;
  if (lead >= 0xB0 && lead <= 0xC8 && trail >= 0xA1 && trail <= 0xFE)
    return (lead - 0xB0) * 94 + (trail - 0xA1) + kJamoBuckets;
  return -1;
}

int AsciiBucket(unsigned char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return c + 2336;
  if (c >= '0' && c <= '9') return c + 2379;
  return -1;
}

uint16_t SyllableUnit(char32_t code) {
  if (code < 0xAC00 || code > 0xD7A3) return 0;
  unsigned s = code - 0xAC00;
  return Johab(s / 588 + 2, kJung[s % 588 / 28], JongCode(s % 28));
}

uint16_t KscUnit(unsigned char lead, unsigned char trail) {
  int bucket = KscBucket(lead, trail);
  if (bucket < 0) return 0;
  if (bucket >= kJamoBuckets)
    return SyllableUnit(kKscSyllables[bucket - kJamoBuckets]);
  if (bucket < 30) {
    unsigned final_index = kJamoFinal[bucket];
    return final_index == 0 ? 0 : Johab(1, 2, JongCode(final_index));
  }
  return Johab(1, kJung[bucket - 30], 1);
}

int MakeHanBuf(const char* word, uint16_t* buf, std::size_t capacity,
               int* bucket) {
  auto* p = reinterpret_cast<const unsigned char*>(word);
  std::size_t n = 0;
  *bucket = -1;
  while (*p != 0) {
    if (n == capacity) return 0;
    int b;
    uint16_t unit;
    if (*p < 0x80) {
      b = AsciiBucket(*p);
      if (b < 0) return 0;
      unsigned char c = *p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p;
      unit = static_cast<uint16_t>(c << 8 | c);
      ++p;
    } else {
      if (p[1] == 0) return 0;
      b = KscBucket(p[0], p[1]);
      unit = KscUnit(p[0], p[1]);
      if (unit == 0) return 0;
      p += 2;
    }
    if (n == 0) *bucket = b;
    buf[n++] = unit;
  }
  return static_cast<int>(n);
}

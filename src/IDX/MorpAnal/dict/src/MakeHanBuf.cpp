/*
 * Turns EUC-KR text into Johab units by way of a dense bucket number: a byte pair gives its
 * bucket, and the bucket indexes the conversion tables. MakeHanBuf and Wan2Jo run the same loop
 * with different switches, while the header-index functions go the other way, from a unit back to
 * its bucket. Nothing is kept between calls.
 */
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"

#include "IDX/MorpAnal/dict/src/HanjaTbl.h"
#include "IDX/MorpAnal/dict/src/KscTables.h"

namespace {

constexpr unsigned char kJamoLead = 0xA4;
constexpr unsigned char kFirstTrail = 0xA1;

bool IsHanjaPair(unsigned char lead, unsigned char trail) {
  return lead >= 0xCA && lead <= 0xFD && trail >= 0xA1 && trail <= 0xFE;
}

enum class Letters { kUpper, kAsWritten };

// One conversion loop for both entry points; Wan2Jo refuses Hanja and tells
// no kinds.
int Convert(const char* text, HANGUL* buf, std::size_t capacity, int* bucket,
            Letters letters, bool read_hanja, CharKinds* kinds) {
  // Read as unsigned, because where char is signed the bytes from 0x80 up would be negative and
  // pass for ASCII below.
  auto* p = reinterpret_cast<const unsigned char*>(text);
  std::size_t n = 0;
  if (bucket != nullptr) *bucket = -1;
  if (kinds != nullptr) *kinds = CharKinds{};
  while (*p != 0) {
    // Tested after the terminator, so a word of exactly capacity units still converts. On a return
    // of 0 here, buf holds the units converted so far.
    if (n == capacity) return 0;
    int b;
    std::uint16_t unit;
    if (*p < 0x80) {
      b = AsciiBucket(*p);
      if (b < 0) return 0;
      unsigned char c = *p;
      bool digit = c >= '0' && c <= '9';
      if (letters == Letters::kUpper && c >= 'a' && c <= 'z')
        c = static_cast<unsigned char>(c - 'a' + 'A');
      if (kinds != nullptr) (digit ? kinds->digit : kinds->alpha) = true;
      // 'a' read with kUpper becomes 0x41 and gives the unit 0x4141.
      unit = static_cast<std::uint16_t>(c << 8 | c);
      ++p;
    } else {
      // A lead byte just before the terminator is half a pair; stepping over two bytes would run
      // past the end of the text.
      if (p[1] == 0) return 0;
      unsigned char lead = p[0], trail = p[1];
      if (IsHanjaPair(lead, trail)) {
        if (!read_hanja) return 0;
        H_CHAR code = static_cast<H_CHAR>(lead << 8 | trail);
        // The code is replaced in place, so the bucket and unit below are those of the reading,
        // not of the Hanja.
        Hj2HgProc(&code);
        lead = static_cast<unsigned char>(code >> 8);
        trail = static_cast<unsigned char>(code);
        if (lead < 0xB0) return 0;  // no reading: only syllables stand for one
        if (kinds != nullptr) kinds->hanja = true;
      }
      b = KscBucket(lead, trail);
      unit = KscUnit(lead, trail);
      if (unit == 0) return 0;
      p += 2;
    }
    if (n == 0 && bucket != nullptr) *bucket = b;
    buf[n++] = HANGUL{unit};
  }
  return static_cast<int>(n);
}

int UnitBucket(HANGUL unit) {
  const JO2WAN* row = Jo2WanRow(unit.j_code);
  if (row == nullptr || row->bucket == kJo2WanNoBucket) return -1;
  return row->bucket;
}

}  // namespace

int KscBucket(unsigned char lead, unsigned char trail) {
  if (lead == kJamoLead && trail >= kFirstTrail && trail < kFirstTrail + kKscJamoCount)
    return trail - kFirstTrail;
  // Each lead byte covers 94 trail bytes: 0xB1 0xA2 lies 1 * 94 + 1 = 95 places after the first
  // syllable bucket.
  if (lead >= 0xB0 && lead <= 0xC8 && trail >= kFirstTrail && trail <= 0xFE)
    return (lead - 0xB0) * 94 + (trail - kFirstTrail) + kFirstSyllableBucket;
  return -1;
}

// 'A' to 'Z' take 2401 to 2426 and '0' to '9' follow at 2427 to 2436, so the two ranges do not
// overlap.
int AsciiBucket(unsigned char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return c + 2336;
  if (c >= '0' && c <= '9') return c + 2379;
  return -1;
}

std::uint16_t KscUnit(unsigned char lead, unsigned char trail) {
  int bucket = KscBucket(lead, trail);
  if (bucket < 0) return 0;
  if (bucket >= kFirstSyllableBucket)
    return conv_tbl[bucket - kFirstSyllableBucket].johab;
  return cnvt_tbl_jaso[bucket].johab;
}

int MakeHanBuf(const char* word, HANGUL* buf, std::size_t capacity,
               int* bucket, CharKinds* kinds) {
  return Convert(word, buf, capacity, bucket, Letters::kUpper, true, kinds);
}

int Wan2Jo(const char* text, HANGUL* buf, std::size_t capacity) {
  return Convert(text, buf, capacity, nullptr, Letters::kAsWritten, false, nullptr);
}

int GetJosaHeaderIndex(HANGUL unit) { return UnitBucket(unit); }
int GetEomiHeaderIndex(HANGUL unit) { return UnitBucket(unit); }
int GetBojoHeaderIndex(HANGUL unit) { return UnitBucket(unit); }
int GetTailHeaderIndex(HANGUL unit) { return UnitBucket(unit); }

int GetNoJongIndex(int bucket) {
  if (bucket < kFirstSyllableBucket || bucket > kLastSyllableBucket) return -1;
  return NoJongIdx[bucket - kFirstSyllableBucket];
}

// Fits qsort and bsearch; pairs with equal codes compare equal whatever their buckets.
int compare_value(const void* a, const void* b) {
  auto x = static_cast<const CODE_BUCKET*>(a)->code;
  auto y = static_cast<const CODE_BUCKET*>(b)->code;
  return x < y ? -1 : x > y ? 1 : 0;
}

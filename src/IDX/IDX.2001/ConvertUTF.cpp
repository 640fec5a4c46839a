/*
 * Converts text between UTF-8, UTF-16 and UTF-32 piece by piece. Each converter works on local
 * copies of the caller's two cursors, writes both back when it stops, and returns why it stopped,
 * so after targetExhausted the caller can empty the target and call again. A character is written
 * whole or not at all. The small helpers decode, encode and check one character at a time, and the
 * loops around them handle the cursors and results.
 */
#include "IDX/IDX.2001/ConvertUTF.h"

namespace {

constexpr UTF32 kReplacementChar = 0xFFFD;
constexpr UTF32 kMaxBmp = 0xFFFF;
constexpr UTF32 kMaxLegalUtf32 = 0x10FFFF;
constexpr UTF32 kSurHighStart = 0xD800;
constexpr UTF32 kSurHighEnd = 0xDBFF;
constexpr UTF32 kSurLowStart = 0xDC00;
constexpr UTF32 kSurLowEnd = 0xDFFF;
constexpr int kHalfShift = 10;
constexpr UTF32 kHalfBase = 0x10000;
constexpr UTF32 kHalfMask = 0x3FF;

bool IsSurrogate(UTF32 ch) { return ch >= kSurHighStart && ch <= kSurLowEnd; }
bool IsHighSurrogate(UTF32 ch) {
  return ch >= kSurHighStart && ch <= kSurHighEnd;
}
bool IsLowSurrogate(UTF32 ch) { return ch >= kSurLowStart && ch <= kSurLowEnd; }

// Continuation bytes a lead byte announces (5-byte and 6-byte leads are
// never legal but still say how much to step over).
int TrailingBytes(UTF8 lead) {
  // Continuation bytes, 0x80 to 0xBF, also give 0 here; it is isLegalUTF8 that turns them down as
  // a lead.
  if (lead < 0xC0) return 0;
  if (lead < 0xE0) return 1;
  if (lead < 0xF0) return 2;
  if (lead < 0xF8) return 3;
  if (lead < 0xFC) return 4;
  return 5;
}

// What the accumulated bytes exceed the code point by, per sequence length.
constexpr UTF32 kOffsetsFromUTF8[6] = {0x00000000UL, 0x00003080UL,
                                       0x000E2080UL, 0x03C82080UL,
                                       0xFA082080UL, 0x82082080UL};
// Indexed by sequence length, not by trailing bytes; one-byte characters take no mark.
constexpr UTF8 kFirstByteMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};

// Adds the bytes up with their marker bits still in and takes all the markers off in one
// subtraction. For C3 A9, 0xC3 shifted by 6 is 0x30C0, plus 0xA9 is 0x3169, less 0x3080 is 0xE9.
// The caller must already have checked that extra + 1 bytes are there and legal.
UTF32 Decode(const UTF8* source, int extra) {
  UTF32 ch = 0;
  for (int i = 0; i <= extra; ++i) {
    ch += source[i];
    if (i < extra) ch <<= 6;
  }
  return ch - kOffsetsFromUTF8[extra];
}

int EncodedLength(UTF32 ch) {
  if (ch < 0x80) return 1;
  if (ch < 0x800) return 2;
  if (ch < 0x10000) return 3;
  return 4;
}

// Fills in from the last byte, six bits at a time, and what is left goes into the lead. 0xE9 in
// two bytes gives A9, then 3 with the mark 0xC0 gives C3. The caller checks that the bytes fit.
void Encode(UTF32 ch, int bytes, UTF8* out) {
  for (int i = bytes - 1; i > 0; --i) {
    out[i] = static_cast<UTF8>((ch | 0x80) & 0xBF);
    ch >>= 6;
  }
  out[0] = static_cast<UTF8>(ch | kFirstByteMark[bytes]);
}

// Reads one UTF-16 unit or surrogate pair; returns false (with `result`
// set) when the pair is cut off or, in strict mode, malformed.
bool ReadUtf16(const UTF16*& source, const UTF16* sourceEnd,
               ConversionFlags flags, UTF32& ch, ConversionResult& result) {
  ch = *source++;
  if (IsHighSurrogate(ch)) {
    // The other half may come with the next piece, so the high surrogate is put back and left
    // unread, in lenient mode too.
    if (source >= sourceEnd) {
      --source;
      result = sourceExhausted;
      return false;
    }
    const UTF32 ch2 = *source;
    if (IsLowSurrogate(ch2)) {
      // D83D DE00 gives 0x3D shifted by 10, 0xF400, plus 0x200 plus 0x10000, which is 0x1F600.
      ch = ((ch - kSurHighStart) << kHalfShift) + (ch2 - kSurLowStart) +
           kHalfBase;
      ++source;
    } else if (flags == strictConversion) {
      --source;
      result = sourceIllegal;
      return false;
    }
  } else if (flags == strictConversion && IsLowSurrogate(ch)) {
    --source;
    result = sourceIllegal;
    return false;
  }
  return true;
}

// Writes one code point as UTF-16; the caller has checked that one unit
// fits. kIllegal: a surrogate or a value above U+10FFFF in strict mode
// (lenient mode writes U+FFFD); kFull: a pair does not fit.
enum class Put { kDone, kIllegal, kFull };

Put PutUtf16(UTF32 ch, UTF16*& target, const UTF16* targetEnd,
             ConversionFlags flags) {
  if (IsSurrogate(ch) || ch > kMaxLegalUtf32) {
    if (flags == strictConversion) return Put::kIllegal;
    *target++ = kReplacementChar;
  } else if (ch <= kMaxBmp) {
    *target++ = static_cast<UTF16>(ch);
  } else {
    // Tested before anything is written, so half a pair never reaches the target.
    if (targetEnd - target < 2) return Put::kFull;
    // 0x1F600 leaves 0xF600, whose upper part 0x3D makes D83D and whose lower ten bits 0x200 make
    // DE00.
    ch -= kHalfBase;
    *target++ = static_cast<UTF16>((ch >> kHalfShift) + kSurHighStart);
    *target++ = static_cast<UTF16>((ch & kHalfMask) + kSurLowStart);
  }
  return Put::kDone;
}

}  // namespace

// The length must be the one the lead byte announces; it is not compared with the lead here. The
// second byte is checked apart from the others because its range depends on the lead.
bool isLegalUTF8(const UTF8* source, int length) {
  if (length < 1 || length > 4) return false;
  const UTF8 lead = source[0];
  for (int i = length - 1; i >= 2; --i) {
    if (source[i] < 0x80 || source[i] > 0xBF) return false;
  }
  if (length >= 2) {
    const UTF8 a = source[1];
    if (a > 0xBF) return false;
    switch (lead) {
      case 0xE0:
        // A lower second byte would spell a value under 0x800, which belongs in two bytes.
        if (a < 0xA0) return false;
        break;
      case 0xF0:
        // Likewise for values under 0x10000, which belong in three bytes.
        if (a < 0x90) return false;
        break;
      case 0xF4:
        // Above this the value would pass U+10FFFF.
        if (a > 0x8F) return false;
        break;
      default:
        if (a < 0x80) return false;
    }
  }
  // Refuses continuation bytes as leads, and C0 and C1, which could only spell ASCII in two bytes.
  if (lead >= 0x80 && lead < 0xC2) return false;
  return lead <= 0xF4;
}

// Reads the lead byte before comparing lengths, so the sequence must not be empty. One that is cut
// off counts as not legal.
bool isLegalUTF8Sequence(const UTF8* source, const UTF8* sourceEnd) {
  const int length = TrailingBytes(*source) + 1;
  if (length > sourceEnd - source) return false;
  return isLegalUTF8(source, length);
}

ConversionResult ConvertUTF32toUTF16(const UTF32** sourceStart,
                                     const UTF32* sourceEnd,
                                     UTF16** targetStart, UTF16* targetEnd,
                                     ConversionFlags flags) {
  ConversionResult result = conversionOK;
  const UTF32* source = *sourceStart;
  UTF16* target = *targetStart;
  while (source < sourceEnd) {
    if (target >= targetEnd) {
      result = targetExhausted;
      break;
    }
    const UTF32 ch = *source++;
    const Put put = PutUtf16(ch, target, targetEnd, flags);
    if (put == Put::kFull) {
      // Puts the code point back, so that a call with more room starts with it.
      --source;
      result = targetExhausted;
      break;
    }
    if (put == Put::kIllegal) {
      result = sourceIllegal;
      // The reference routine stops at a surrogate but records a value
      // above U+10FFFF and carries on.
      if (IsSurrogate(ch)) {
        --source;
        break;
      }
    }
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUTF16toUTF32(const UTF16** sourceStart,
                                     const UTF16* sourceEnd,
                                     UTF32** targetStart, UTF32* targetEnd,
                                     ConversionFlags flags) {
  ConversionResult result = conversionOK;
  const UTF16* source = *sourceStart;
  UTF32* target = *targetStart;
  while (source < sourceEnd) {
    const UTF16* oldSource = source;
    UTF32 ch;
    // Reading comes before the check for room, so malformed or cut-off input is reported even when
    // the target is full.
    if (!ReadUtf16(source, sourceEnd, flags, ch, result)) break;
    if (target >= targetEnd) {
      // Goes back to the saved position rather than by one, since a pair took two units.
      source = oldSource;
      result = targetExhausted;
      break;
    }
    *target++ = ch;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart,
                                    const UTF16* sourceEnd, UTF8** targetStart,
                                    UTF8* targetEnd, ConversionFlags flags) {
  ConversionResult result = conversionOK;
  const UTF16* source = *sourceStart;
  UTF8* target = *targetStart;
  while (source < sourceEnd) {
    const UTF16* oldSource = source;
    UTF32 ch;
    if (!ReadUtf16(source, sourceEnd, flags, ch, result)) break;
    if (ch > kMaxLegalUtf32) ch = kReplacementChar;
    const int bytes = EncodedLength(ch);
    if (targetEnd - target < bytes) {
      source = oldSource;
      result = targetExhausted;
      break;
    }
    Encode(ch, bytes, target);
    target += bytes;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart,
                                    const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd, ConversionFlags flags) {
  ConversionResult result = conversionOK;
  const UTF8* source = *sourceStart;
  UTF16* target = *targetStart;
  while (source < sourceEnd) {
    const int extra = TrailingBytes(*source);
    // The sequence needs extra + 1 bytes: with two bytes left, a three-byte lead has extra 2 and
    // stops here, unread.
    if (extra >= sourceEnd - source) {
      result = sourceExhausted;
      break;
    }
    if (!isLegalUTF8(source, extra + 1)) {
      result = sourceIllegal;
      break;
    }
    const UTF32 ch = Decode(source, extra);
    if (target >= targetEnd) {
      result = targetExhausted;
      break;
    }
    const Put put = PutUtf16(ch, target, targetEnd, flags);
    if (put != Put::kDone) {
      // The source has not moved yet, so after either failure it still points at the sequence that
      // could not be written.
      result = put == Put::kFull ? targetExhausted : sourceIllegal;
      break;
    }
    source += extra + 1;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

// Unlike the UTF-16 converter it steps over illegal sequences without reporting them, whatever the
// flags. *len counts the code points written by this call.
ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart,
                                    const UTF8* sourceEnd, UTF32** targetStart,
                                    UTF32* targetEnd, ConversionFlags,
                                    int* len) {
  ConversionResult result = conversionOK;
  const UTF8* source = *sourceStart;
  UTF32* target = *targetStart;
  *len = 0;
  while (source < sourceEnd) {
    const int extra = TrailingBytes(*source);
    if (extra >= sourceEnd - source) {
      result = sourceExhausted;
      break;
    }
    if (!isLegalUTF8(source, extra + 1)) {
      // Skips the length the lead announces: one byte for a stray continuation byte, five for an
      // F8 lead. That is at least one, so the loop moves on.
      source += extra + 1;
      continue;
    }
    if (target >= targetEnd) {
      result = targetExhausted;
      break;
    }
    *target++ = Decode(source, extra);
    ++*len;
    source += extra + 1;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

// Here *len counts bytes, not characters.
ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart,
                                    const UTF32* sourceEnd, UTF8** targetStart,
                                    UTF8* targetEnd, ConversionFlags flags,
                                    int* len) {
  ConversionResult result = conversionOK;
  const UTF32* source = *sourceStart;
  UTF8* target = *targetStart;
  *len = 0;
  while (source < sourceEnd) {
    UTF32 ch = *source;
    if (flags == strictConversion && IsSurrogate(ch)) {
      result = sourceIllegal;
      break;
    }
    // In both modes the value is replaced by U+FFFD and the loop goes on, so sourceIllegal may
    // come back with the whole source read. If the target fills up later, targetExhausted takes
    // its place.
    if (ch > kMaxLegalUtf32) {
      ch = kReplacementChar;
      result = sourceIllegal;
    }
    const int bytes = EncodedLength(ch);
    if (targetEnd - target < bytes) {
      result = targetExhausted;
      break;
    }
    Encode(ch, bytes, target);
    target += bytes;
    *len += bytes;
    ++source;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

// Conversions between UTF-32, UTF-16 and UTF-8 with the results and flags of
// the Unicode reference routines. Every routine advances *sourceStart and
// *targetStart past what it consumed and wrote, never touches memory at or
// beyond sourceEnd/targetEnd, and returns a ConversionResult. No state; safe
// from any thread and after fork.
#ifndef TARVINO_IDX_CONVERTUTF_H_
#define TARVINO_IDX_CONVERTUTF_H_

#include <cstdint>

using UTF32 = std::uint32_t;
using UTF16 = std::uint16_t;
using UTF8 = std::uint8_t;

enum ConversionResult {
  conversionOK = 0,
  sourceExhausted = 1,  // a sequence is cut off by the end of the source
  targetExhausted = 2,  // the target is full
  sourceIllegal = 3,
};

enum ConversionFlags { strictConversion = 0, lenientConversion = 1 };

ConversionResult ConvertUTF32toUTF16(const UTF32** sourceStart,
                                     const UTF32* sourceEnd,
                                     UTF16** targetStart, UTF16* targetEnd,
                                     ConversionFlags flags);
ConversionResult ConvertUTF16toUTF32(const UTF16** sourceStart,
                                     const UTF16* sourceEnd,
                                     UTF32** targetStart, UTF32* targetEnd,
                                     ConversionFlags flags);
ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart,
                                    const UTF16* sourceEnd, UTF8** targetStart,
                                    UTF8* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart,
                                    const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd, ConversionFlags flags);

// One sequence of `length` bytes (1 to 4). Encoded surrogates pass.
bool isLegalUTF8(const UTF8* source, int length);
// The sequence that starts at `source`, if it ends before sourceEnd.
bool isLegalUTF8Sequence(const UTF8* source, const UTF8* sourceEnd);

// The indexer's decoder: a sequence isLegalUTF8 refuses is skipped and
// decoding goes on; `len` counts the code points stored. Flags are unused.
ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart,
                                    const UTF8* sourceEnd, UTF32** targetStart,
                                    UTF32* targetEnd, ConversionFlags flags,
                                    int* len);
// The indexer's encoder: `len` adds up the bytes written.
ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart,
                                    const UTF32* sourceEnd, UTF8** targetStart,
                                    UTF8* targetEnd, ConversionFlags flags,
                                    int* len);

#endif  // TARVINO_IDX_CONVERTUTF_H_

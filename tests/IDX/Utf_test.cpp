/*
 * Checks the Hangul and Unicode converters at two levels: single 16-bit Johab units against code
 * points, then whole buffers between UTF-8, UTF-16 and UTF-32. The buffer converters share one
 * calling pattern: the caller passes the addresses of its source and target pointers plus both
 * ends, the call moves those pointers, and the result code tells why it stopped. The cases
 * therefore look at result, pointer positions and output together. The IDX wrappers at the end
 * take plain buffers and counts, and return 1 even when the output is cut short.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "IDX/IDX.2001/ConvertUTF.h"
#include "IDX/MorpAnal/dict/src/HANGUL.h"
#include "IDX/IDX.2001/IDX_UTF.h"
#include "IDX/IDX.2001/Johab.h"

namespace {

TEST(Johab, EverySyllableRoundTrips) {
  // 19 initials, 21 vowels and 28 finals give 11,172 syllables. The initial field runs from 2 to
  // 20 because 1 is the fill code. ASSERT ends the loop at the first bad syllable.
  for (std::uint32_t cp = 0xAC00; cp <= 0xD7A3; ++cp) {
    const std::uint16_t j = ucs2_to_johab(cp);
    const HANGUL unit{j};
    ASSERT_EQ(unit.sign(), 1u) << std::hex << cp;
    ASSERT_GE(unit.cho(), 2u);
    ASSERT_LE(unit.cho(), 20u);
    ASSERT_EQ(johab_to_ucs2(j), cp) << std::hex << cp;
  }
}

TEST(Johab, KnownCodesAndOutsiders) {
  EXPECT_EQ(ucs2_to_johab(0xAC00), 0x8861);  // 가
  EXPECT_EQ(ucs2_to_johab(0xD7A3), 0xD3BD);  // 힣
  EXPECT_EQ(johab_to_ucs2(0x8861), 0xAC00u);
  // 0x1AC00 cut to 16 bits would be 0xAC00, so the range has to be tested on the full 32-bit
  // value.
  EXPECT_EQ(johab_to_ucs2(0xD3BD), 0xD7A3u);
  // Not a syllable: a jamo, Latin, the edges of the block.
  for (std::uint32_t cp : {0x3131u, 0x41u, 0xABFFu, 0xD7A4u, 0x1AC00u}) {
    EXPECT_EQ(ucs2_to_johab(cp), 0) << std::hex << cp;
  }
  // No sign bit, fill initial, vowel and final codes the Johab code skips.
  for (std::uint16_t j : {0x0861, 0x8461, 0x8841, 0x8811, 0x8872, 0x8860}) {
    EXPECT_EQ(johab_to_ucs2(j), 0xFFFDu) << std::hex << j;
  }
}

TEST(Hangul, FieldsSitWhereTheBitsSay) {
  // One sign bit, then five bits each: 0x8000 + (2 << 10) + (3 << 5) + 1 = 0x8861. Each setter
  // below must leave the other fields as they were.
  HANGUL h = HANGUL::Make(2, 3, 1);
  EXPECT_EQ(h.j_code, 0x8861);
  EXPECT_EQ(h.high(), 0x88);
  EXPECT_EQ(h.low(), 0x61);
  h.set_jong(22);  // final ㅆ
  EXPECT_EQ(h.j_code, 0x8876);
  h.set_cho(1);
  h.set_jung(2);
  EXPECT_EQ(h.j_code, 0x8456);
  EXPECT_EQ(h.cho(), 1u);
  EXPECT_EQ(h.jung(), 2u);
  EXPECT_EQ(h.jong(), 22u);
  h.set_sign(0);
  EXPECT_EQ(h.j_code, 0x0456);
}

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::vector<UTF32> code_points;
  ConversionResult result;
};

TEST(ConvertUTF8toUTF32, SkipsIllegalAndStopsAtCutOffSequences) {
  const Utf8Case cases[] = {
      {"overlong two-byte NUL skipped", "\x41\xC0\x80\x42", {0x41, 0x42},
       conversionOK},
      {"cut-off three-byte sequence", "\x41\xE0", {0x41}, sourceExhausted},
      {"cut-off four-byte sequence", "\xF0\x9F\x98", {}, sourceExhausted},
      {"overlong three-byte skipped", "\xE0\x80\xAF\x41", {0x41},
       conversionOK},
      {"above U+10FFFF skipped", "\xF4\x90\x80\x80\x41", {0x41},
       conversionOK},
      {"stray continuation byte", "\x80\x41", {0x41}, conversionOK},
      {"five-byte lead skipped whole", "\xF8\x88\x80\x80\x80\x41", {0x41},
       conversionOK},
      {"encoded surrogate kept", "\xED\xA0\x80", {0xD800}, conversionOK},
      {"Hangul, Hanja and an emoji", "\xEA\xB0\x80\xE5\xAD\xB8\xF0\x9F\x98\x80",
       {0xAC00, 0x5B78, 0x1F600}, conversionOK},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<UTF32> out(8, 0xDEAD);
    const auto* src = reinterpret_cast<const UTF8*>(c.bytes.data());
    UTF32* dst = out.data();
    // Starts at -1 so that the 0 expected for the cut-off four-byte row can only come from the
    // converter, which sets the count and does not add to it.
    int len = -1;
    const ConversionResult r =
        ConvertUTF8toUTF32(&src, src + c.bytes.size(), &dst, out.data() + 8,
                           strictConversion, &len);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(len, static_cast<int>(c.code_points.size()));
    // Cuts the 0xDEAD filler behind the last code point written, so the comparison covers length
    // and values at once.
    out.resize(static_cast<std::size_t>(dst - out.data()));
    EXPECT_EQ(out, c.code_points);
  }
}

TEST(ConvertUTF8toUTF32, FullTargetLeavesTheSequenceUnread) {
  const std::string text = "\xEA\xB0\x80\xEA\xB0\x81";
  const auto* src = reinterpret_cast<const UTF8*>(text.data());
  UTF32 out[1];
  UTF32* dst = out;
  int len = 0;
  EXPECT_EQ(ConvertUTF8toUTF32(&src, src + text.size(), &dst, out + 1,
                               strictConversion, &len),
            targetExhausted);
  EXPECT_EQ(len, 1);
  // The source stops after the first three bytes, at the start of the syllable that found no room,
  // so a caller can go on from there with a new target.
  EXPECT_EQ(src, reinterpret_cast<const UTF8*>(text.data()) + 3);
}

TEST(ConvertUTF32toUTF8, CountsBytesAndRefusesSurrogates) {
  struct Case {
    std::vector<UTF32> in;
    std::string out;
    ConversionResult result;
  } cases[] = {
      {{0xAC00}, "\xEA\xB0\x80", conversionOK},
      {{0x41, 0x7FF, 0x10000}, "\x41\xDF\xBF\xF0\x90\x80\x80", conversionOK},
      {{0x41, 0xD800, 0x42}, "\x41", sourceIllegal},
      {{0x110000}, "\xEF\xBF\xBD", sourceIllegal},
  };
  for (const Case& c : cases) {
    UTF8 out[16];
    const UTF32* src = c.in.data();
    UTF8* dst = out;
    int len = 0;
    EXPECT_EQ(ConvertUTF32toUTF8(&src, src + c.in.size(), &dst, out + 16,
                                 strictConversion, &len),
              c.result);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), dst - out), c.out);
    EXPECT_EQ(len, static_cast<int>(c.out.size()));
  }
  // A code point that does not fit is not written in part.
  UTF8 small[2];
  const UTF32 hangul = 0xAC00;
  const UTF32* src = &hangul;
  UTF8* dst = small;
  int len = 0;
  EXPECT_EQ(ConvertUTF32toUTF8(&src, src + 1, &dst, small + 2,
                               strictConversion, &len),
            targetExhausted);
  EXPECT_EQ(dst, small);
  EXPECT_EQ(len, 0);
}

TEST(IsLegalUTF8, LeadAndSecondByteRanges) {
  struct Case {
    std::string bytes;
    bool legal;
  } cases[] = {
      {"\x41", true},          {"\xC2\x80", true},     {"\xC1\xBF", false},
      {"\xC2\xC0", false},     {"\xE0\xA0\x80", true}, {"\xE0\x9F\xBF", false},
      {"\xED\xA0\x80", true},  {"\xEF\xBF\xC0", false},
      {"\xF0\x90\x80\x80", true}, {"\xF0\x8F\xBF\xBF", false},
      {"\xF4\x8F\xBF\xBF", true}, {"\xF4\x90\x80\x80", false},
      {"\xF5\x80\x80\x80", false}, {"\x80", false},
  };
  for (const Case& c : cases) {
    const auto* p = reinterpret_cast<const UTF8*>(c.bytes.data());
    EXPECT_EQ(isLegalUTF8(p, static_cast<int>(c.bytes.size())), c.legal)
        << testing::PrintToString(c.bytes);
    EXPECT_EQ(isLegalUTF8Sequence(p, p + c.bytes.size()), c.legal);
  }
  // The lead E0 calls for three bytes and the range ends after two, so the length must be checked
  // against the end before the bytes are judged.
  const auto* cut = reinterpret_cast<const UTF8*>("\xE0\xA0");
  EXPECT_FALSE(isLegalUTF8Sequence(cut, cut + 2));
}

TEST(ReferenceRoutines, Utf16RoundTripsAndSurrogateErrors) {
  const std::vector<UTF32> text = {0x41, 0xAC00, 0x1F600, 0x10FFFF};
  UTF16 utf16[8];
  const UTF32* s32 = text.data();
  UTF16* d16 = utf16;
  ASSERT_EQ(ConvertUTF32toUTF16(&s32, s32 + text.size(), &d16, utf16 + 8,
                                strictConversion),
            conversionOK);
  // The last two code points need a surrogate pair each: 1 + 1 + 2 + 2 = 6 units. Every later step
  // reads up to the end pointer left by the step before it, hence the ASSERTs.
  ASSERT_EQ(d16 - utf16, 6);

  UTF8 utf8[32];
  const UTF16* s16 = utf16;
  UTF8* d8 = utf8;
  ASSERT_EQ(ConvertUTF16toUTF8(&s16, d16, &d8, utf8 + 32, strictConversion),
            conversionOK);
  UTF16 back16[8];
  const UTF8* s8 = utf8;
  UTF16* b16 = back16;
  ASSERT_EQ(ConvertUTF8toUTF16(&s8, d8, &b16, back16 + 8, strictConversion),
            conversionOK);
  UTF32 back[8];
  const UTF16* r16 = back16;
  UTF32* b32 = back;
  ASSERT_EQ(ConvertUTF16toUTF32(&r16, b16, &b32, back + 8, strictConversion),
            conversionOK);
  EXPECT_EQ(std::vector<UTF32>(back, b32), text);

  // A high surrogate at the end is cut off; a lone low one is illegal in
  // strict mode and passes in lenient mode.
  const UTF16 high[] = {0x41, 0xD83D};
  const UTF16* sh = high;
  UTF32 out[4];
  UTF32* d = out;
  EXPECT_EQ(ConvertUTF16toUTF32(&sh, high + 2, &d, out + 4, strictConversion),
            sourceExhausted);
  // The source stays on the unpaired high surrogate, so it can be read again together with its
  // other half.
  EXPECT_EQ(sh, high + 1);
  const UTF16 low[] = {0xDC00};
  sh = low;
  d = out;
  EXPECT_EQ(ConvertUTF16toUTF32(&sh, low + 1, &d, out + 4, strictConversion),
            sourceIllegal);
  sh = low;
  d = out;
  EXPECT_EQ(ConvertUTF16toUTF32(&sh, low + 1, &d, out + 4, lenientConversion),
            conversionOK);
  EXPECT_EQ(out[0], 0xDC00u);

  // The UTF-8 reader refuses an encoded surrogate in strict mode only.
  const auto* surrogate = reinterpret_cast<const UTF8*>("\xED\xA0\x80");
  UTF16 u16[2];
  // Strict mode writes nothing, lenient mode the single unit 0xD800. ConvertUTF8toUTF32 differs:
  // it keeps the same three bytes even in strict mode.
  for (auto [flags, result, written] :
       {std::tuple{strictConversion, sourceIllegal, 0},
        std::tuple{lenientConversion, conversionOK, 1}}) {
    const UTF8* s8 = surrogate;
    UTF16* t16 = u16;
    EXPECT_EQ(ConvertUTF8toUTF16(&s8, surrogate + 3, &t16, u16 + 2, flags),
              result);
    EXPECT_EQ(t16 - u16, written);
  }
}

TEST(IdxWrappers, Utf32ToUtf8StopsAt1024Bytes) {
  std::vector<UTF32> syllables(400, 0xAC00);
  char out[kIdxMaxUtf8Bytes + 1];
  EXPECT_EQ(IDX_UTF32toUTF8(syllables.data(), 400, out), 1);
  // 400 syllables would take 1,200 bytes. 341 of them fill 1,023, and the next would end at 1,026,
  // so it is left out whole.
  EXPECT_EQ(std::strlen(out), 1023u);  // 341 syllables

  std::vector<UTF32> cps(10);
  int count = 0;
  // The literal is split before b because a hex escape takes in every hex digit that follows, and
  // b is one.
  EXPECT_EQ(IDX_UTF8toUTF32("a\xEA\xB0\x80" "b", cps.data(), &count), 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(cps[1], 0xAC00u);
  // The capacity bounds what is stored.
  EXPECT_EQ(IDX_UTF8toUTF32("abcdef", cps.data(), &count, 4), 1);
  EXPECT_EQ(count, 4);
}

}  // namespace

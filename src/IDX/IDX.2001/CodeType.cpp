/*
 * Classifies code points through one sorted table of ranges. At compile time the table is checked
 * for order and unfolded into an array with one byte for each character below 0x10000. GetCodeType
 * reads that array, and for higher code points calls getCodeType, which searches the table itself.
 * getCodeType answers with a row number and GetCodeType with the class of that row, so the two
 * results are not interchangeable. isHanjaExist decodes UTF-8 in chunks and puts the characters to
 * GetCodeType until one is an ideograph.
 */
#include "IDX/IDX.2001/CodeType.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// One Unicode block, or the part of one that takes a class of its own.
struct CodeRange {
  // Both ends belong to the range, so a row for a single character has first equal to last, as the
  // line feed row does.
  UTF32 first;
  UTF32 last;
  // Several rows may carry the same type: Latin letters, for one, are spread over six rows.
  TOKEN_TYPE type;
  const char* block;
};

// In code point order, without overlaps (checked below): GetCodeType
// searches it by halves.
constexpr CodeRange kCodeRanges[] = {
    {0x0000, 0x0009, TT_CONTROL, "C0 controls"},
    {0x000A, 0x000A, TT_SPACE, "line feed"},
    {0x000B, 0x000C, TT_CONTROL, "C0 controls"},
    {0x000D, 0x000D, TT_SPACE, "carriage return"},
    {0x000E, 0x001F, TT_CONTROL, "C0 controls"},
    {0x0020, 0x0020, TT_SPACE, "space"},
    {0x0021, 0x002F, TT_PUNCTUATION, "ASCII punctuation"},
    {0x0030, 0x0039, TT_DIGIT, "ASCII digits"},
    {0x003A, 0x0040, TT_PUNCTUATION, "ASCII punctuation"},
    {0x0041, 0x005A, TT_LATIN, "ASCII capitals"},
    {0x005B, 0x0060, TT_PUNCTUATION, "ASCII punctuation"},
    {0x0061, 0x007A, TT_LATIN, "ASCII small letters"},
    {0x007B, 0x007E, TT_PUNCTUATION, "ASCII punctuation"},
    {0x007F, 0x009F, TT_CONTROL, "delete and C1 controls"},
    {0x00A0, 0x00A0, TT_SPACE, "no-break space"},
    {0x00A1, 0x00BF, TT_PUNCTUATION, "Latin-1 punctuation"},
    {0x00C0, 0x00D6, TT_LATIN, "Latin-1 letters"},
    {0x00D7, 0x00D7, TT_PUNCTUATION, "multiplication sign"},
    {0x00D8, 0x00F6, TT_LATIN, "Latin-1 letters"},
    {0x00F7, 0x00F7, TT_PUNCTUATION, "division sign"},
    {0x00F8, 0x024F, TT_LATIN, "Latin-1 and Latin Extended-A, -B"},
    {0x0250, 0x036F, TT_SYMBOL, "IPA, modifiers, combining marks"},
    {0x0370, 0x03FF, TT_GREEK, "Greek"},
    {0x0400, 0x04FF, TT_CYRILLIC, "Cyrillic"},
    {0x0530, 0x058F, TT_ARMENIAN, "Armenian"},
    {0x0590, 0x05FF, TT_HEBREW, "Hebrew"},
    {0x0600, 0x06FF, TT_ARABIC, "Arabic"},
    {0x0700, 0x074F, TT_SYRIAC, "Syriac"},
    {0x0780, 0x07BF, TT_THAANA, "Thaana"},
    {0x0900, 0x097F, TT_DEVANAGARI, "Devanagari"},
    {0x0980, 0x09FF, TT_BENGALI, "Bengali"},
    {0x0A00, 0x0A7F, TT_GURMUKHI, "Gurmukhi"},
    {0x0A80, 0x0AFF, TT_GUJARATI, "Gujarati"},
    {0x0B00, 0x0B7F, TT_ORIYA, "Oriya"},
    {0x0B80, 0x0BFF, TT_TAMIL, "Tamil"},
    {0x0C00, 0x0C7F, TT_TELUGU, "Telugu"},
    {0x0C80, 0x0CFF, TT_KANNADA, "Kannada"},
    {0x0D00, 0x0D7F, TT_MALAYALAM, "Malayalam"},
    {0x0D80, 0x0DFF, TT_SINHALA, "Sinhala"},
    {0x0E00, 0x0E7F, TT_THAI, "Thai"},
    {0x0E80, 0x0EFF, TT_LAO, "Lao"},
    {0x0F00, 0x0FFF, TT_TIBETAN, "Tibetan"},
    {0x1000, 0x109F, TT_MYANMAR, "Myanmar"},
    {0x10A0, 0x10FF, TT_GEORGIAN, "Georgian"},
    {0x1200, 0x137F, TT_ETHIOPIC, "Ethiopic"},
    {0x13A0, 0x13FF, TT_CHEROKEE, "Cherokee"},
    {0x1400, 0x167F, TT_CANADIAN_SYLLABICS, "Canadian syllabics"},
    {0x1680, 0x169F, TT_OGHAM, "Ogham"},
    {0x16A0, 0x16FF, TT_RUNIC, "Runic"},
    {0x1780, 0x17FF, TT_KHMER, "Khmer"},
    {0x1800, 0x18AF, TT_MONGOLIAN, "Mongolian"},
    {0x1E00, 0x1EFF, TT_LATIN, "Latin Extended Additional"},
    {0x1F00, 0x1FFF, TT_GREEK, "Greek Extended"},
    {0x2000, 0x27BF, TT_SYMBOL, "punctuation, letterlike, arrows, dingbats"},
    {0x2800, 0x28FF, TT_SYMBOL, "Braille patterns"},
    {0x2E80, 0x2FDF, TT_CJK, "CJK and Kangxi radicals"},
    {0x2FF0, 0x303F, TT_SYMBOL, "ideographic description, CJK punctuation"},
    {0x3040, 0x30FF, TT_KANA, "Hiragana and Katakana"},
    {0x3100, 0x312F, TT_SYMBOL, "Bopomofo"},
    {0x3190, 0x31BF, TT_SYMBOL, "Kanbun, Bopomofo Extended"},
    {0x3200, 0x33FF, TT_SYMBOL, "enclosed CJK letters, CJK compatibility"},
    {0x3400, 0x4DB5, TT_CJK, "CJK Extension A"},
    {0x4E00, 0x9FFF, TT_CJK, "CJK Unified Ideographs"},
    {0xA000, 0xA4CF, TT_YI, "Yi"},
    {0xAC00, 0xD7A3, TT_HANGUL, "Hangul syllables"},
    {0xE000, 0xF8FF, TT_PRIVATE_USE, "private use area"},
    {0xF900, 0xFAFF, TT_CJK, "CJK Compatibility Ideographs"},
    {0xFB00, 0xFDFF, TT_SYMBOL, "presentation forms"},
    {0xFE20, 0xFEFE, TT_SYMBOL, "half marks, compatibility forms"},
    {0xFEFF, 0xFEFF, TT_CONTROL, "byte-order mark"},
    {0xFF00, 0xFFEF, TT_SYMBOL, "half-width and full-width forms"},
    {0xFFF0, 0xFFFD, TT_CONTROL, "specials"},
    {0x10300, 0x1032F, TT_OLD_ITALIC, "Old Italic"},
    {0x10330, 0x1034F, TT_GOTHIC, "Gothic"},
    {0x10400, 0x1044F, TT_DESERET, "Deseret"},
    {0x1D000, 0x1D0FF, TT_BYZANTINE_MUSICAL, "Byzantine musical symbols"},
    {0x1D100, 0x1D1FF, TT_MUSICAL, "musical symbols"},
    {0x1D400, 0x1D7FF, TT_SYMBOL, "mathematical alphanumeric symbols"},
    {0x20000, 0x2A6D6, TT_CJK, "CJK Extension B"},
    {0x2A700, 0x2AB0E, TT_CJK, "CJK Extensions C and D"},
    {0x2F800, 0x2FA1F, TT_CJK, "CJK Compatibility Supplement"},
    {0xE0000, 0xE007F, TT_SYMBOL, "tags"},
    {0xF0000, 0xFFFFD, TT_PRIVATE_USE, "supplementary private use A"},
    {0x100000, 0x10FFFD, TT_PRIVATE_USE, "supplementary private use B"},
};

// Also turns down a row whose ends are swapped. Neighbouring rows may touch but not share a code
// point: a row ending at 0x0009 may be followed by one starting at 0x000A, not by one starting at
// 0x0009.
constexpr bool InOrder() {
  for (std::size_t i = 0; i < std::size(kCodeRanges); ++i) {
    if (kCodeRanges[i].first > kCodeRanges[i].last) return false;
    if (i > 0 && kCodeRanges[i - 1].last >= kCodeRanges[i].first) return false;
  }
  return true;
}
static_assert(InOrder(), "the range table must be sorted and disjoint");

// Every character of the Basic Multilingual Plane by its class, made from
// the range table: the text the indexer sees lies almost all there, and a
// lookup is far cheaper than the search by halves.
constexpr UTF32 kBmpEnd = 0x10000;

// Marks every character TT_UNKNOWN first, because the zeros of a fresh array are no TOKEN_TYPE,
// then paints each row's range over that. The rows are disjoint, so their order does not affect
// the result.
constexpr std::array<std::uint8_t, kBmpEnd> MakeBmpTypes() {
  std::array<std::uint8_t, kBmpEnd> types{};
  for (std::uint8_t& t : types) t = TT_UNKNOWN;
  for (const CodeRange& r : kCodeRanges) {
    // The second test keeps the index inside the array: rows that start at 0x10000 or above write
    // nothing.
    for (UTF32 c = r.first; c <= r.last && c < kBmpEnd; ++c) {
      types[c] = static_cast<std::uint8_t>(r.type);
    }
  }
  return types;
}

// A byte is enough for a class, since the largest TOKEN_TYPE is 92; a class above 255 would be cut
// off by the cast.
constexpr std::array<std::uint8_t, kBmpEnd> kBmpTypes = MakeBmpTypes();

}  // namespace

// Finds the first row that starts after c; the row before it is then the one row that can hold c.
// For 0x0041 the search stops at the row starting at 0x005B, and one step back gives row 9, the
// ASCII capitals.
int getCodeType(UTF32 c) {
  const auto* end = std::end(kCodeRanges);
  const auto* row = std::upper_bound(
      std::begin(kCodeRanges), end, c,
      [](UTF32 cp, const CodeRange& r) { return cp < r.first; });
  if (row == std::begin(kCodeRanges)) return -1;
  --row;
  // c may lie in a gap between rows: 0x0500 steps back to the Cyrillic row, which ends at 0x04FF,
  // so the answer is -1.
  if (c > row->last) return -1;
  return static_cast<int>(row - std::begin(kCodeRanges));
}

TOKEN_TYPE GetCodeType(UTF32 c) {
  if (c < kBmpEnd) return static_cast<TOKEN_TYPE>(kBmpTypes[c]);
  // Only code points from 0x10000 up pay for the search. 0x20000 finds the CJK Extension B row,
  // while 0x2A6D7, just past that row's end, gets -1 and so TT_UNKNOWN.
  const int block = getCodeType(c);
  return block < 0 ? TT_UNKNOWN : kCodeRanges[block].type;
}

// A list of its own, because the class cannot tell these apart: '(' is listed and '!' is not, yet
// both are TT_PUNCTUATION.
bool is_SpecialChar(UTF32 c) {
  switch (c) {
    case '(':
    case ')':
    case '+':
    case ',':
    case '/':
    case '?':
    case '[':
    case ']':
    case '{':
    case '}':
    case 0x00B7:  // middle dot
    case 0x25BC:  // black down-pointing triangle
    case 0x25C6:  // black diamond
    case 0x25CB:  // white circle
    case 0x2605:  // black star
    case 0x3002:  // ideographic full stop
    case 0x3008:  // left angle bracket
    case 0x3009:  // right angle bracket
      return true;
    default:
      return false;
  }
}

// Works through a fixed buffer of 256 code points, so a text of any length needs no allocation,
// and stops at the first ideograph. An empty text gives false.
bool isHanjaExist(std::string_view text) {
  const auto* source = reinterpret_cast<const UTF8*>(text.data());
  const UTF8* const sourceEnd = source + text.size();
  std::array<UTF32, 256> chunk;
  for (;;) {
    UTF32* target = chunk.data();
    int count = 0;
    // Moves source past what it decoded, so the next round goes on from there; target and count
    // start afresh each round.
    const ConversionResult r = ConvertUTF8toUTF32(&source, sourceEnd, &target,
                                                  chunk.data() + chunk.size(),
                                                  strictConversion, &count);
    for (int i = 0; i < count; ++i) {
      if (GetCodeType(chunk[i]) == TT_CJK) return true;
    }
    // A full buffer is the one result that means more text may follow. A text of 257 characters
    // takes a second round for the last one; a sequence cut off at the end of the text ends the
    // search with false.
    if (r != targetExhausted) return false;
  }
}

/*
 * Runs the tokenizer over short and oversized texts and checks the type and text of each token,
 * the history of recent types and the character classes beneath them. A test sets the delimiters
 * through the option call, loads a value with InitTokenizer and then pulls tokens or single
 * characters until -1. Delimiters and the loaded value live outside the tests, so each test sets
 * what it needs and those that set delimiters clear them at the end. The last tests go to the
 * class table and the special-character and hanja checks directly.
 */
#include "IDX/IDX.2001/Tokenizer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "IDX/IDX.2001/CodeType.h"
#include "IDX/IDX.2001/IDX.h"
#include "IDX/IDX.2001/IDX_Options.h"

namespace {

// Encodes one code point by hand, so expected texts can be compared without the converter under
// test. U+AC00 takes the three-byte branch: 0xAC00 >> 12 is 0xA, giving EA, the middle six bits
// are 0x30, giving B0, and the low six are 0, giving 80.
void AppendUtf8(std::string& s, UTF32 c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | c >> 6);
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | c >> 12);
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | c >> 18);
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The tokenizer returns code points and a length, with no terminator to rely on. A length of 0
// gives the empty text expected for a gap.
std::string Utf8(const UTF32* cps, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) AppendUtf8(s, cps[i]);
  return s;
}

std::string Repeat(const std::string& unit, std::size_t n) {
  std::string s;
  // Reserved up front because the callers repeat a unit up to 500,005 times.
  s.reserve(unit.size() * n);
  for (std::size_t i = 0; i < n; ++i) s += unit;
  return s;
}

// The user delimiters reach the tokenizer as the option copy of request
// 104, as the by-token method hands them on.
void UseDelimiters(const char* delimiters) {
  // The other option fields start at zero, so no call inherits settings from an earlier one.
  STRUCT_OPTION_IDX opt{};
  opt.dels = const_cast<char*>(delimiters);
  // A null pointer selects the by-character request, which is how the tests switch user delimiters
  // off again.
  IDX_SetOptions(delimiters != nullptr ? IDX_REQ_BY_TOKEN : IDX_REQ_BY_CHAR,
                 opt, 1);
}

struct Token {
  int type;
  std::string text;
};

// In opt, 1 joins letters and digits into one token and 2 returns special characters as tokens of
// type 92. With dels set the value is split at those delimiters only, into tokens of type 90. Type
// 91 is a gap and carries no text.
struct TokenCase {
  const char* name;
  std::string value;
  int opt;
  const char* dels;
  std::vector<Token> tokens;  // then -1
};

TEST(Tokenizer, TokensAndHistory) {
  const std::string letters300(300, 'a');
  // The two sides of the limit: a run of 257 is returned whole, while one of 258 is dropped
  // entirely and leaves a gap, or nothing at the end of the value.
  const std::string digits257(257, '7'), digits258(258, '7');
  const std::string syllables50001 = Repeat("가", 50001);
  // Hangul runs have a far higher limit, 50,001, but overflow the same way: the run is dropped,
  // not cut.
  const std::string syllables50002 = Repeat("가", 50002);
  // User tokens differ from runs: of these 50,005 letters the first 50,001 are returned, the other
  // four are lost, and reading resumes after the comma.
  const std::string longUserToken(50005, 'x');
  std::string hundredDels;  // 100 syllables, then the comma
  // U+AC00 to U+AC63 fill the hundred places, so the comma is the 101st delimiter and "a,b" must
  // stay in one piece.
  for (UTF32 c = 0xAC00; c < 0xAC00 + 100; ++c) AppendUtf8(hundredDels, c);
  hundredDels += ',';

  // In the joined run of 250 letters, 10 digits and a b, the limit of 257 is reached after 7
  // digits. Dropping then skips only further letters, the class the run began with; the next
  // character is a digit, so the remaining 3 digits and the b form the token "111b". The literal
  // with ill-formed bytes is split because c and d would otherwise be read as part of the hex
  // escape.
  const TokenCase cases[] = {
      {"Korean, Latin and digits",
       "한국어 text, 2024",
       0,
       nullptr,
       {{39, "한국어"}, {91, ""}, {55, "text"}, {91, ""}, {27, "2024"}}},
      {"letters then digits, plain",
       "abc123",
       0,
       nullptr,
       {{55, "abc"}, {27, "123"}}},
      {"letters then digits, joined", "abc123", 1, nullptr, {{55, "abc123"}}},
      {"digits then letters, joined", "123abc", 1, nullptr, {{27, "123abc"}}},
      {"trailing punctuation is no gap", "end...!!", 0, nullptr, {{55, "end"}}},
      {"leading punctuation is a gap",
       "...end",
       0,
       nullptr,
       {{91, ""}, {55, "end"}}},
      {"special characters as tokens",
       "(가)",
       2,
       nullptr,
       {{92, "("}, {39, "가"}, {92, ")"}}},
      {"special characters skipped without option 2",
       "(가)",
       0,
       nullptr,
       {{91, ""}, {39, "가"}}},
      {"CJK brackets and a star",
       "〈漢字〉★a",
       2,
       nullptr,
       {{92, "〈"}, {17, "漢字"}, {92, "〉"}, {92, "★"}, {55, "a"}}},
      {"the comma as user delimiter",
       "a b,c",
       0,
       ",",
       {{90, "a b"}, {90, "c"}}},
      {"delimiters at both ends and doubled",
       ",,a,,b,",
       2,
       ",",
       {{90, "a"}, {90, "b"}}},
      {"a delimiter past the hundredth is ignored",
       "a,b",
       0,
       hundredDels.c_str(),
       {{90, "a,b"}}},
      {"a user token is cut to the buffer",
       longUserToken + ",y",
       0,
       ",",
       {{90, std::string(50001, 'x')}, {90, "y"}}},
      {"300 letters are dropped",
       letters300 + "123",
       0,
       nullptr,
       {{91, ""}, {27, "123"}}},
      {"300 letters before a blank",
       letters300 + " b",
       0,
       nullptr,
       {{91, ""}, {55, "b"}}},
      {"a tab is a skipped control character",
       "a\tb",
       0,
       nullptr,
       {{55, "a"}, {91, ""}, {55, "b"}}},
      {"257 digits", digits257 + "a", 0, nullptr, {{27, digits257}, {55, "a"}}},
      {"258 digits are dropped",
       digits258 + "a",
       0,
       nullptr,
       {{91, ""}, {55, "a"}}},
      {"258 digits at the end", digits258, 0, nullptr, {}},
      {"a joined run drops only its starting class",
       std::string(250, 'a') + std::string(10, '1') + "b",
       1,
       nullptr,
       {{91, ""}, {27, "111b"}}},
      {"50,001 syllables",
       syllables50001 + "a",
       0,
       nullptr,
       {{39, syllables50001}, {55, "a"}}},
      {"50,002 syllables are dropped",
       syllables50002 + "a",
       0,
       nullptr,
       {{91, ""}, {55, "a"}}},
      {"kana, Cyrillic and private use",
       "かなЖж\uE000",
       0,
       nullptr,
       {{49, "かな"}, {24, "Жж"}, {71, "\uE000"}}},
      {"scripts without runs are skipped",
       "αβγ ok",
       0,
       nullptr,
       {{91, ""}, {55, "ok"}}},
      {"ill-formed bytes are dropped",
       "ab\xC0\x80"
       "cd",
       0,
       nullptr,
       {{55, "abcd"}}},
      {"nothing", "", 0, nullptr, {}},
      {"only blanks", "   ", 2, nullptr, {}},
  };
  // One buffer of the full token size serves all cases, so a text is only valid up to the length
  // returned with it.
  std::vector<UTF32> tok(kMaxTokenLen);
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    UseDelimiters(c.dels);
    InitTokenizer(c.value.c_str());
    // Loading a value empties the history, so nothing of the previous case shows through.
    EXPECT_EQ(IDX_PrevToken(0), -1);
    std::vector<int> history;
    for (const Token& want : c.tokens) {
      int len = -1;
      const int type = GetNextToken(tok.data(), &len, c.opt);
      // A wrong type stops the test, since every later token would be compared with the wrong
      // expectation.
      ASSERT_EQ(type, want.type);
      EXPECT_EQ(Utf8(tok.data(), len), want.text);
      history.push_back(type);
      // Walks back through the five remembered types. After two tokens, back = 2 gives i = -1, and
      // a place not yet filled must read as -1.
      for (int back = 0; back < 5; ++back) {
        const int i = static_cast<int>(history.size()) - 1 - back;
        EXPECT_EQ(IDX_PrevToken(-back), i >= 0 ? history[i] : -1) << back;
      }
      // Arguments outside -4 to 0 are answered with -1, not with a neighbouring entry.
      EXPECT_EQ(IDX_PrevToken(-5), -1);
      EXPECT_EQ(IDX_PrevToken(1), -1);
    }
    int len = -1;
    EXPECT_EQ(GetNextToken(tok.data(), &len, c.opt), -1);
    // Asking again after the end is allowed and gives the same answer.
    EXPECT_EQ(GetNextToken(tok.data(), &len, c.opt), -1);
    // The end is not part of the history.
    EXPECT_EQ(IDX_PrevToken(0), history.empty() ? -1 : history.back());
  }
  UseDelimiters(nullptr);
}

TEST(Tokenizer, HistoryKeepsTheLastFive) {
  UseDelimiters(nullptr);
  InitTokenizer("a 1 b 2 c");
  std::vector<UTF32> tok(kMaxTokenLen);
  int len = 0;
  // a, gap, 1, gap, b, gap, 2
  for (int i = 0; i < 7; ++i) GetNextToken(tok.data(), &len, 0);
  // Seven types were read and five are kept: 27, 91, 55, 91, 27 from the newest back. The first
  // letter and the gap after it have fallen out.
  EXPECT_EQ(IDX_PrevToken(0), 27);
  EXPECT_EQ(IDX_PrevToken(-1), 91);
  EXPECT_EQ(IDX_PrevToken(-2), 55);
  EXPECT_EQ(IDX_PrevToken(-3), 91);
  EXPECT_EQ(IDX_PrevToken(-4), 27);
  // A new value starts a new history.
  InitTokenizer("x");
  EXPECT_EQ(IDX_PrevToken(0), -1);
}

TEST(Tokenizer, CharacterByCharacter) {
  UseDelimiters(",");  // not looked at one character at a time
  InitTokenizer("가a,1\t");
  UTF32 c = 0;
  // These are the plain classes of the table: the comma is 79, not a delimiter, and the tab is 22,
  // not a gap.
  const std::pair<int, UTF32> want[] = {
      {39, 0xAC00}, {55, 'a'}, {79, ','}, {27, '1'}, {22, '\t'}};
  for (const auto& [type, cp] : want) {
    EXPECT_EQ(GetNextTokenChar(&c), type);
    EXPECT_EQ(c, cp);
  }
  EXPECT_EQ(GetNextTokenChar(&c), -1);
  // Reading by character leaves the history empty.
  EXPECT_EQ(IDX_PrevToken(0), -1);
  // The delimiter is registered all the same; only the character reader disregards it.
  EXPECT_TRUE(isUserDel(','));
  EXPECT_FALSE(isUserDel('a'));
  UseDelimiters(nullptr);
}

TEST(Tokenizer, KeepsAMillionCodePoints) {
  UseDelimiters(nullptr);
  // This makes 1,000,010 code points, ten more than the tokenizer keeps; the excess is cut off
  // without an error.
  const std::string value = Repeat("a ", 500005);
  InitTokenizer(value.c_str());
  int n = 0;
  UTF32 c = 0;
  while (GetNextTokenChar(&c) != -1) ++n;
  EXPECT_EQ(n, 1000000);
}

// Both ends of every range of the class table, and what lies between.
TEST(CodeType, EveryRangeAtBothEnds) {
  // Neighbouring ranges split where a single code point belongs elsewhere: 0x0A and 0x0D are
  // blanks (5) amid the controls (22), and 0xD7 and 0xF7 are punctuation (79) amid the Latin
  // letters (55).
  struct Range {
    UTF32 first, last;
    int type;
  } ranges[] = {
      {0x0600, 0x06FF, 1},    {0x0530, 0x058F, 2},      {0x000A, 0x000A, 5},
      {0x000D, 0x000D, 5},    {0x0020, 0x0020, 5},      {0x00A0, 0x00A0, 5},
      {0x1D000, 0x1D0FF, 6},  {0x0980, 0x09FF, 7},      {0x1400, 0x167F, 11},
      {0x13A0, 0x13FF, 15},   {0x2E80, 0x2FDF, 17},     {0x3400, 0x4DB5, 17},
      {0x4E00, 0x9FFF, 17},   {0xF900, 0xFAFF, 17},     {0x20000, 0x2A6D6, 17},
      {0x2A700, 0x2AB0E, 17}, {0x2F800, 0x2FA1F, 17},   {0x0000, 0x0009, 22},
      {0x000B, 0x000C, 22},   {0x000E, 0x001F, 22},     {0x007F, 0x009F, 22},
      {0xFEFF, 0xFEFF, 22},   {0xFFF0, 0xFFFD, 22},     {0x0400, 0x04FF, 24},
      {0x0900, 0x097F, 26},   {0x0030, 0x0039, 27},     {0x10400, 0x1044F, 28},
      {0x1200, 0x137F, 31},   {0x10A0, 0x10FF, 32},     {0x0370, 0x03FF, 35},
      {0x1F00, 0x1FFF, 35},   {0x10330, 0x1034F, 36},   {0x0A80, 0x0AFF, 37},
      {0x0A00, 0x0A7F, 38},   {0xAC00, 0xD7A3, 39},     {0x0590, 0x05FF, 40},
      {0x3040, 0x30FF, 49},   {0x0C80, 0x0CFF, 50},     {0x1780, 0x17FF, 52},
      {0x0E80, 0x0EFF, 54},   {0x0041, 0x005A, 55},     {0x0061, 0x007A, 55},
      {0x00C0, 0x00D6, 55},   {0x00D8, 0x00F6, 55},     {0x00F8, 0x024F, 55},
      {0x1E00, 0x1EFF, 55},   {0x0D00, 0x0D7F, 58},     {0x1800, 0x18AF, 60},
      {0x1D100, 0x1D1FF, 64}, {0x1000, 0x109F, 65},     {0x1680, 0x169F, 68},
      {0x10300, 0x1032F, 69}, {0x0B00, 0x0B7F, 70},     {0xE000, 0xF8FF, 71},
      {0xF0000, 0xFFFFD, 71}, {0x100000, 0x10FFFD, 71}, {0x16A0, 0x16FF, 74},
      {0x0D80, 0x0DFF, 76},   {0x0021, 0x002F, 79},     {0x003A, 0x0040, 79},
      {0x005B, 0x0060, 79},   {0x007B, 0x007E, 79},     {0x00A1, 0x00BF, 79},
      {0x00D7, 0x00D7, 79},   {0x00F7, 0x00F7, 79},     {0x0250, 0x036F, 81},
      {0x2000, 0x27BF, 81},   {0x2800, 0x28FF, 81},     {0x2FF0, 0x303F, 81},
      {0x3100, 0x312F, 81},   {0x3190, 0x31BF, 81},     {0x3200, 0x33FF, 81},
      {0xFB00, 0xFDFF, 81},   {0xFE20, 0xFEFE, 81},     {0xFF00, 0xFFEF, 81},
      {0x1D400, 0x1D7FF, 81}, {0xE0000, 0xE007F, 81},   {0x0700, 0x074F, 82},
      {0x0B80, 0x0BFF, 84},   {0x0C00, 0x0C7F, 85},     {0x0E00, 0x0E7F, 86},
      {0x0780, 0x07BF, 87},   {0x0F00, 0x0FFF, 88},     {0xA000, 0xA4CF, 89},
  };
  for (const Range& r : ranges) {
    EXPECT_EQ(GetCodeType(r.first), r.type) << std::hex << r.first;
    EXPECT_EQ(GetCodeType(r.last), r.type) << std::hex << r.last;
    // The middle catches a hole inside a range that both ends would miss; for 0x0600 to 0x06FF it
    // is 0x067F.
    EXPECT_EQ(GetCodeType(r.first + (r.last - r.first) / 2), r.type)
        << std::hex << r.first;
  }
  // Jamo, surrogates, gaps between blocks and beyond Unicode.
  for (UTF32 c : {0x0500u, 0x1100u, 0x11FFu, 0x3130u, 0x318Fu, 0x4DB6u, 0xD7A4u,
                  0xD800u, 0xDFFFu, 0xFE00u, 0xFFFEu, 0x2A6D7u, 0x10FFFEu,
                  0x110000u, 0xFFFFFFFFu}) {
    // The two lookups report a miss differently: GetCodeType, which gives the class, with
    // TT_UNKNOWN, and getCodeType, which gives the block number, with -1.
    EXPECT_EQ(GetCodeType(c), TT_UNKNOWN) << std::hex << c;
    EXPECT_EQ(getCodeType(c), -1) << std::hex << c;
  }
  // Ranges of one class in different blocks keep their own block numbers.
  EXPECT_NE(getCodeType(0x3400), getCodeType(0x4E00));
  EXPECT_EQ(getCodeType(0x4E00), getCodeType(0x9FFF));
}

TEST(CodeType, SpecialCharactersAndHanja) {
  // The element type is spelled out because the list mixes char and unsigned literals, from which
  // none can be deduced.
  for (UTF32 c : std::initializer_list<UTF32>{
           '(', ')', '+', ',', '/', '?', '[', ']', '{', '}', 0x00B7u, 0x25BCu,
           0x25C6u, 0x25CBu, 0x2605u, 0x3002u, 0x3008u, 0x3009u}) {
    EXPECT_TRUE(is_SpecialChar(c)) << std::hex << c;
  }
  for (UTF32 c :
       std::initializer_list<UTF32>{'.', '-', '<', 'a', 0x3001u, 0x25BDu}) {
    // Membership goes by single characters, not by ranges: 0x3001 and 0x25BD are refused although
    // 0x3002 and 0x25BC, right beside them, are accepted.
    EXPECT_FALSE(is_SpecialChar(c)) << std::hex << c;
  }
  EXPECT_TRUE(isHanjaExist("한자 漢字"));
  // The hanja comes after 900 bytes of Hangul and takes four bytes itself, so the scan must
  // neither stop early nor be limited to three-byte characters.
  EXPECT_TRUE(isHanjaExist(Repeat("가", 300) + "\xF0\xA0\x80\x80"));  // U+20000
  EXPECT_FALSE(isHanjaExist("한글 text ＡＢ"));
  EXPECT_FALSE(isHanjaExist(""));
}

}  // namespace

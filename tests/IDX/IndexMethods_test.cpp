// The index-term methods that need no dictionary: as-is, numeric, by token,
// by character, mixed by character, the letter windows, and their stop
// words, limits and pairs, through IDX_MainProc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IDX/IDX.2001/HanjaReadingTable.h"
#include "IDX/IDX.2001/HanjaVariantTable.h"
#include "IDX/IDX.2001/IDX.h"
#include "IDX/IDX.2001/StopWordSet.h"
#include "support/IndexTerms.h"

namespace {

using Terms = std::vector<std::string>;

// An expected term is written key/kind/word number; with highlighting a fourth field gives the
// character class.
struct Case {
  const char* name;
  unsigned char req;
  std::string value;
  STRUCT_OPTION_IDX opt;
  int start_word;
  Terms expected;
};

STRUCT_OPTION_IDX Opt(int hj_hg = 0, char* dels = nullptr, char* dcode = nullptr) {
  STRUCT_OPTION_IDX opt{};
  opt.hj_hg = hj_hg;
  opt.dels = dels;
  opt.dCode = dcode;
  return opt;
}

// Each range is a start and a length counted in characters, not bytes: in "ABC가나" the range {3, 2}
// is 가나. There is no bound check here, so a case must not pass more ranges than idx_offset has
// slots.
STRUCT_OPTION_IDX Ranges(std::vector<INDEX_OFFSET> ranges) {
  STRUCT_OPTION_IDX opt{};
  for (const INDEX_OFFSET& r : ranges) opt.idx_offset[opt.off_num++] = r;
  return opt;
}

// EXPECT rather than ASSERT lets the remaining cases run after a failure, and the case name tells
// which one it was.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(IndexTerms(c.req, c.value, c.opt, c.start_word), c.expected) << c.name;
  }
}

// The option fields are plain char pointers, so these are writable arrays; being global, they
// outlive the case tables that point to them.
char kComma[] = ",";
char kHyphen[] = "-";

// Stop-word sets belong to the process, so they are emptied around each test to keep one test's
// words from dropping another's terms.
class IndexMethods : public ::testing::Test {
 protected:
  void SetUp() override { InitStopWordSet(); }
  void TearDown() override { CloseStopWordSet(); }
};

// Both methods give their terms word number 0 whatever the start word, as the first case shows
// with 9. In "가A" the first two bytes of 가 are stepped over together, then its third byte takes
// the A along, so the A keeps its case.
TEST_F(IndexMethods, AsIsAndNumeric) {
  const std::string a300(300, 'A');
  const std::string a255 = std::string(255, 'a') + "/0/0";
  RunCases({
      {"trimmed, inner newline a blank", IDX_REQ_AS_IS, "  Seoul\nKorea \n", Opt(), 9,
       {"seoul korea/0/0"}},
      {"all blank", IDX_REQ_AS_IS, " \n \n", Opt(), 0, {}},
      {"Hanja read", IDX_REQ_AS_IS, "學校", Opt(1), 0, {"학교/0/0"}},
      {"Hanja kept", IDX_REQ_AS_IS, "學校", Opt(), 0, {"學校/0/0"}},
      {"dCode removed", IDX_REQ_AS_IS, "A-B-C", Opt(0, nullptr, kHyphen), 0, {"abc/0/0"}},
      {"cut to 255", IDX_REQ_AS_IS, a300, Opt(), 0, {a255}},
      // Lower-casing steps over a byte of 0x80 or more with the byte after
      // it: behind a three-byte character a letter stays as it was.
      {"letter behind a syllable", IDX_REQ_AS_IS, "가A", Opt(), 0, {"가A/0/0"}},
      {"letter behind a two-byte character", IDX_REQ_AS_IS, "éA", Opt(), 0, {"éa/0/0"}},
      {"one range", IDX_REQ_AS_IS, "가나다", Ranges({{0, 3}}), 0, {"가나다/0/0"}},
      {"ranges in order; past the end or empty none", IDX_REQ_AS_IS, "ABC가나",
       Ranges({{3, 2}, {4, 2}, {1, 0}, {0, 2}}), 0, {"가나/0/0", "ab/0/0"}},
      {"numeric trimmed", IDX_REQ_NUMERIC, " 12 34\n", Opt(), 0, {"12 34/0/0"}},
      {"numeric 300 bytes", IDX_REQ_NUMERIC, a300, Opt(), 0, {a255}},
      {"numeric keeps dCode", IDX_REQ_NUMERIC, "1-2", Opt(0, nullptr, kHyphen), 0,
       {"1-2/0/0"}},
      {"numeric empty", IDX_REQ_NUMERIC, "", Opt(), 0, {}},
  });
}

// With the caller's delimiters the kind is 90; otherwise it follows the class of the characters,
// 55 for Latin and 39 for Hangul. Hanja read as Hangul keeps the 17 of the Hanja. By character, a
// separator uses up a number of its own: "가나 다" from 1 gives 1, 2 and 4.
TEST_F(IndexMethods, ByTokenAndByCharacter) {
  const std::string t128(128, 'x'), t129(129, 'y');
  // The word list comes first and the set name second. Both are strings, so swapping them would
  // still compile.
  ASSERT_EQ(RegisterStopWordSet("the 가나", "sw"), 1);
  RunCases({
      {"user delimiters, dCode", IDX_REQ_BY_TOKEN, "A-B,C", Opt(0, kComma, kHyphen), 0,
       {"ab/90/0", "c/90/1"}},
      {"letters and digits joined", IDX_REQ_BY_TOKEN, "ABC12", Opt(), 0, {"abc12/55/0"}},
      {"classes and numbers", IDX_REQ_BY_TOKEN, "学校 Дом 가나다 x!y", Opt(), 4,
       {"学校/17/4", "Дом/24/5", "가나다/39/6", "x/55/7", "y/55/8"}},
      {"Hanja read as Hangul", IDX_REQ_BY_TOKEN, "學校 A", Opt(1), 0,
       {"학교/17/0", "a/55/1"}},
      {"128 code points kept, 129 not", IDX_REQ_BY_TOKEN, t128 + " " + t129, Opt(), 0,
       {t128 + "/55/0"}},
      {"by character, a gap adds one", IDX_REQ_BY_CHAR, "가나 다", Opt(), 1,
       {"가/0/1", "나/0/2", "다/0/4"}},
      {"by character ignores delimiters", IDX_REQ_BY_CHAR, "AB,1", Opt(0, kComma), 0,
       {"a/0/0", "b/0/1", "1/0/3"}},
      {"kana and private use make none", IDX_REQ_BY_CHAR, "かな\xEE\x80\x80", Opt(), 0, {}},
      {"Hanja read first", IDX_REQ_BY_CHAR, "學", Opt(1), 0, {"학/0/0"}},
  });
  // Only the active sets drop words, and only whole tokens.
  RunCases({{"no active set", IDX_REQ_BY_TOKEN, "the cat", Opt(), 0,
             {"the/55/0", "cat/55/1"}}});
  // A dropped token uses no word number, so cat gets 0. THE stays because the lookup comes before
  // lower-casing. By character, the dropped 가나 takes no number but the blank behind it takes 0,
  // and the next 가 starts at 1.
  ASSERT_EQ(ActivateStopWordSet("sw"), 1);
  RunCases({
      {"by token", IDX_REQ_BY_TOKEN, "the cat THE", Opt(), 0, {"cat/55/0", "the/55/1"}},
      {"by character", IDX_REQ_BY_CHAR, "가나 가나다", Opt(), 0,
       {"가/0/1", "나/0/2", "다/0/3"}},
  });
}

// A DNA window is 11 letters and a protein window 5, moving on by one letter: 12 DNA letters give
// 12 - 11 + 1 = 2 terms and 10 give none. Numbers count from 1 even when the start word is 5.
// Bytes that are no DNA letters are skipped without breaking the window.
TEST_F(IndexMethods, LetterWindows) {
  RunCases({
      {"DNA", IDX_REQ_DNA, "ACGTACGTACGT", Opt(), 5,
       {"acgtacgtacg/0/1", "cgtacgtacgt/0/2"}},
      {"DNA ignores other bytes", IDX_REQ_TR_DNA, "acg-tac 가gtacg", Opt(), 0,
       {"acgtacgtacg/0/1"}},
      {"DNA of 10 letters", IDX_REQ_DNA, "ACGTACGTAC", Opt(), 0, {}},
      {"protein", IDX_REQ_PROTEIN, "MKTAY", Opt(), 0, {"mktay/1/1"}},
      {"protein, the last window included", IDX_REQ_PROTEIN, "MKTAYQ", Opt(), 0,
       {"mktay/1/1", "ktayq/1/2"}},
  });
}

TEST_F(IndexMethods, NoMethodWritesPastTheArray) {
  std::vector<POSTINFO> posts(3);
  STRUCT_OPTION_IDX opt{};
  // Pairs are switched on so that the step appending them is held to the same limit of two
  // entries.
  opt.idx_bigram = 1;
  for (unsigned char req : {IDX_REQ_DNA, IDX_REQ_BY_TOKEN, IDX_REQ_BY_CHAR, IDX_REQ_AS_IS}) {
    std::string value = "ACGTACGTACGTACGTACGT a b c d e f";
    // The plus sign turns the request code into an int, which prints as a number instead of a
    // character.
    EXPECT_LE(IDX_MainProcCapped(req, value.data(), posts.data(), 2, 0, opt), 2) << +req;
  }
}

// The kind 4294967240 is the 32-bit complement of 55. In the second request the blank takes number
// 1, so 가 and 나 stand at 0 and 2 and are not neighbours.
TEST_F(IndexMethods, PairsFollowTheTokens) {
  STRUCT_OPTION_IDX opt{};
  opt.idx_bigram = 1;
  EXPECT_EQ(IndexTerms(IDX_REQ_BY_TOKEN, "x y", opt),
            (Terms{"x/55/0", "y/55/1", "x^y/4294967240/0"}));
  EXPECT_EQ(IndexTerms(IDX_REQ_BY_CHAR, "가 나", opt),
            (Terms{"가/0/0", "나/0/2"}));
}

// The blank gets an entry as well, and numbering starts at 0 although 7 is passed as the start
// word.
TEST_F(IndexMethods, HighlightShowsEveryCodePointWithItsClass) {
  STRUCT_OPTION_IDX opt{};
  opt.highlight = 1;
  EXPECT_EQ(IndexTerms(IDX_REQ_BY_MIX_CHAR, "a 1", opt, 7, true),
            (Terms{"a/0/0/55", " /0/1/5", "1/0/2/27"}));
}

class HanjaTerms : public IndexMethods {
 protected:
  void SetUp() override {
    // The base setup comes first, since an override replaces it. A table that fails to load ends
    // the setup, and the test body is then not run.
    IndexMethods::SetUp();
    ASSERT_EQ(LoadHanjaTable(TARVINO_SOURCE_DIR "/tests/IDX/data/HANJA2HANGUL.TBL"), 1);
    ASSERT_EQ(LoadHanjaVariantTable(TARVINO_SOURCE_DIR "/tests/IDX/data/hv_table"), 1);
  }
};

TEST_F(HanjaTerms, MixedByCharacter) {
  // The decimal digits of hanja choose the added forms: tens for S, hundreds for V, thousands for
  // T. With 1110 the character 學 gives its S form, then its V form, and nothing for T. Readings
  // and forms share the word number of their character, and readings have kind 1000. Equal
  // readings are not merged: 이 appears twice for 李, as the initial form of 리 and as a reading in
  // its own right.
  auto opt = [](int hj_hg, int hanja) {
    STRUCT_OPTION_IDX o{};
    o.hj_hg = hj_hg;
    o.hanja = hanja;
    return o;
  };
  // 李 reads 리 and 이, 리 being 이 at a word's start; 學 has the variant
  // 斈 (V) and the simplified form 学 (S), no T.
  RunCases({
      {"no readings without hj_hg", IDX_REQ_BY_MIX_CHAR, "李", opt(0, 0), 0, {"李/0/0"}},
      {"readings with their initial forms", IDX_REQ_BY_MIX_CHAR, "李", opt(1, 0), 3,
       {"李/0/3", "리/1000/3", "이/1000/3", "이/1000/3"}},
      {"S by the tens", IDX_REQ_BY_MIX_CHAR, "學", opt(0, 10), 0, {"學/0/0", "学/0/0"}},
      {"V by the hundreds", IDX_REQ_BY_MIX_CHAR, "學", opt(0, 100), 0, {"學/0/0", "斈/0/0"}},
      {"T by the thousands", IDX_REQ_BY_MIX_CHAR, "学", opt(0, 1000), 0,
       {"学/0/0", "學/0/0"}},
      {"S then V", IDX_REQ_BY_MIX_CHAR, "學", opt(0, 1110), 0,
       {"學/0/0", "学/0/0", "斈/0/0"}},
      {"9 and below choose none", IDX_REQ_BY_MIX_CHAR, "學", opt(0, 9), 0, {"學/0/0"}},
      {"characters, Latin words and gaps", IDX_REQ_BY_MIX_CHAR, "가나 AB 1/5", opt(0, 0), 0,
       {"가/0/0", "나/0/1", "ab/0/3", "1/0/5", "//0/6", "5/0/7"}},
      // The by-analysis mixed method reads Hanja whatever hj_hg says.
      {"by analysis", IDX_REQ_BY_MIX_MA, "樓 AB", opt(0, 10), 2,
       {"樓/0/2", "루/1000/2", "누/1000/2", "누/1000/2", "楼/0/2", "ab/1/4"}},
  });
  // With highlighting the character itself carries its class, 17, while the readings added for it
  // carry 0.
  STRUCT_OPTION_IDX highlight = opt(1, 0);
  highlight.highlight = 1;
  EXPECT_EQ(IndexTerms(IDX_REQ_BY_MIX_CHAR, "李a", highlight, 0, true),
            (Terms{"李/0/0/17", "리/1000/0/0", "이/1000/0/0", "이/1000/0/0", "a/0/1/55"}));
}

}  // namespace

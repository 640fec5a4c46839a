// Word analysis through its tables and modes, over the analysis fixture read
// into private memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IDX/MorpAnal/src/AnalysisWorkspace.h"
#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/WordAnalysisSupport.h"
#include "support/AnalysisFixtureTest.h"
#include "support/AnalysisFormat.h"
#include "support/DicGen.h"
#include "support/PrivateDictionaries.h"
#include "support/TempDir.h"

namespace {

// The cases read and set the analysis state of the process's workspace.
AnalysisWorkspace& ws = ProcessWorkspace();

std::vector<HANGUL> U(const std::string& utf8) {
  std::vector<HANGUL> units;
  EXPECT_TRUE(HangulWordUnits(utf8, &units)) << utf8;
  return units;
}

class WordAnalysis : public AnalysisFixtureTest {};

}  // namespace

TEST_F(WordAnalysis, TopicMorpAnalModes) {
  struct Case {
    const char* word;  // "" for the empty word
    DWORD mode;
    DWORD jong;
    DWORD result;
  };
  const Case cases[] = {
      {"", 1002, 1, 1},        {"", 1004, 1, 0},
      {"학", 1002, 1, 0},      // one unit
      {"학생들이", 1002, 1, 1},
      {"책은", 1002, 1, 0},    // begins with a one-syllable noun
      {"학생들", 1004, 1, 2},  // the longest prefix
      {"갔다", 1004, 1, 0},    // 가 without the final of 갔: one less
      {"구름", 1004, 1, 0},
      {"를", 1003, 1, 1},      // after a noun without final
      {"를", 1003, 5, 0},      // after one ending in ㄴ
      {"을", 1005, 5, 1},
  };
  for (const Case& c : cases) {
    std::vector<HANGUL> w = *c.word ? U(c.word) : std::vector<HANGUL>{};
    EXPECT_EQ(TopicMorpAnal(ws, w.data(), static_cast<UWORD>(w.size()), c.mode, c.jong), c.result)
        << c.word << " " << c.mode;
  }
  // The pseudo-noun is gone from the readings.
  std::vector<HANGUL> w = U("를");
  ASSERT_EQ(TopicMorpAnal(ws, w.data(), 1, 1003, 1), 1);
  ASSERT_EQ(ws.MorpResult_Index, 1);
  ASSERT_EQ(ws.MorpResult[0].nMorp, 1);
  EXPECT_STREQ(MorphemeLabel(ws.MorpResult[0].MI[0]), "J7");
  // A first unit without bucket gives 0 in every mode.
  HANGUL bwelk[] = {HangulOfSyllable(U'뷁'), HangulOfSyllable(U'가')};
  for (DWORD mode = 1000; mode <= 1006; ++mode)
    EXPECT_EQ(TopicMorpAnal(ws, bwelk, 2, mode, 1), 0) << mode;
}

TEST(CheckJosa, AllomorphRules) {
  struct Case {
    char32_t particle;
    int rule;  // 1: after no final, 2: after a final, 3: after no final or ㄹ
  };
  const Case cases[] = {{U'가', 1}, {U'과', 2}, {U'는', 1}, {U'로', 3},
                        {U'를', 1}, {U'면', 1}, {U'아', 2}, {U'야', 1},
                        {U'와', 1}, {U'은', 2}, {U'이', 2}, {U'을', 2}};
  const HANGUL open = HangulOfSyllable(U'나'), closed = HangulOfSyllable(U'책'),
               rieul = HangulOfSyllable(U'일');
  for (const Case& c : cases) {
    const HANGUL after_open[] = {open, HangulOfSyllable(c.particle)};
    const HANGUL after_closed[] = {closed, HangulOfSyllable(c.particle)};
    const HANGUL after_rieul[] = {rieul, HangulOfSyllable(c.particle)};
    SCOPED_TRACE(static_cast<unsigned>(c.particle));
    EXPECT_EQ(CheckJosa(after_open, 1, 0), c.rule != 2 ? 1u : 0u);
    EXPECT_EQ(CheckJosa(after_closed, 1, 0), c.rule == 2 ? 1u : 0u);
    EXPECT_EQ(CheckJosa(after_rieul, 1, 0), c.rule != 1 ? 1u : 0u);
    EXPECT_EQ(CheckJosa(after_closed, 1, 1), 1u);  // a final split off: always
    EXPECT_EQ(CheckJosaUnknown(after_open, 1, 0), c.rule != 2 ? 1u : 0u);
    EXPECT_EQ(CheckJosaUnknown(after_rieul, 1, 0), c.rule != 1 ? 1u : 0u);
  }
  const HANGUL outsider[] = {closed, HangulOfSyllable(U'도')};
  EXPECT_EQ(CheckJosa(outsider, 1, 0), 1u);
  EXPECT_EQ(CheckJosaUnknown(outsider, 1, 0), 0u);
}

TEST(WordAnalysisVariant, SuffixEndingTheWordWithoutAnEntryOfItsOwn) {
  // Only 사 is a noun: 과 ends the word as a suffix that also reads as the
  // particles of 과.
  TempDir root;
  ASSERT_EQ(GenerateDictionaries("MAIN 사 32\nJOSA 이 1\n", root.str()), "");
  PrivateDictionaries dics;
  ASSERT_EQ(dics.Load(root.str()), "");
  // 사 is also the digit four, which the suffix may follow.
  EXPECT_EQ(GoldenRow("사과"), "사과\t사/32+과/JUBMISA JN J25\t사/SUSA\t사/1");
}

TEST(WordAnalysisVariant, NounReadingsThatRepeatTheNumeralTerms) {
  // The compound reading repeats the numeral's terms and is dropped; the
  // whole-noun reading before it then ends in a term that only repeats the
  // numeral's merge, and goes too.
  TempDir root;
  ASSERT_EQ(GenerateDictionaries("MAIN 다섯 32\nMAIN 개월 32\nMAIN 다섯개월 32\n", root.str()),
            "");
  PrivateDictionaries dics;
  ASSERT_EQ(dics.Load(root.str()), "");
  EXPECT_EQ(GoldenRow("다섯개월"),
            "다섯개월\t다섯개월/32 ; 다섯/32+개월/32\t다섯/SUSA+개월/UNIT\t"
            "다섯/1 개월/1 다섯개월/100");
}

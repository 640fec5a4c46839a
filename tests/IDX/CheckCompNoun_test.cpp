// Compound-noun splitting over small word lists read into private memory: the
// chains, their endings, the codes that make no part and the readings limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IDX/MorpAnal/src/AnalysisWorkspace.h"
#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/MorpAnal.h"
#include "IDX/MorpAnal/src/WordAnalysisSupport.h"
#include "support/AnalysisFormat.h"
#include "support/DicGen.h"
#include "support/PrivateDictionaries.h"
#include "support/TempDir.h"

namespace {

// The cases read and set the analysis state of the process's workspace.
AnalysisWorkspace& ws = ProcessWorkspace();

// A word list's dictionaries, loaded for the life of the object.
class Words {
 public:
  explicit Words(const std::string& list) {
    EXPECT_EQ(GenerateDictionaries(list, root_.str()), "");
    EXPECT_EQ(dics_.Load(root_.str()), "");
  }

 private:
  TempDir root_;
  PrivateDictionaries dics_;
};

std::vector<HANGUL> U(const std::string& utf8) {
  std::vector<HANGUL> units;
  EXPECT_TRUE(HangulWordUnits(utf8, &units)) << utf8;
  return units;
}

std::string Text(const tMORP_RESULT& r) {
  std::string out;
  for (int j = 0; j < r.nMorp; ++j) out += UnitsToUtf8(r.MI[j].Morpheme, MorphemeLength(r.MI[j]));
  return out;
}

}  // namespace

TEST(CheckCompNoun, ChainsAndTheirEndings) {
  const char* const kNouns =
      "MAIN 정보 32\nMAIN 검색 32\nMAIN 시스템 32\nMAIN 학교 32\n"
      "JOSA 은 6\nJOSA ㄴ 6\n";
  struct Case {
    const char* extra;  // appended to kNouns
    const char* row;    // the golden row of the row's first column
  };
  const Case cases[] = {
      // A further entry over two parts is one more chain, tried first.
      {"MAIN 검색시스템 32\n",
       "정보검색시스템은\t정보/32+검색시스템/32+은/J6 ; 정보/32+검색/32+시스템/32+은/J6\t\t"
       "정보/1 검색시스템/1 정보검색시스템/100 정보/2 검색/2 시스템/2"},
      // The part's final consonant starts the particle (a lone final prints as
      // "?").
      {"", "정보학굔\t정보/32+학교/32+?/J6\t\t정보/1 학교/1 정보학교/100"},
      // A suffix after a chain never carries " JN".
      {"", "정보검색론\t정보/32+검색/32+론/JUBMISA\t\t정보/1 검색/1 정보검색/100"},
      {"", "정보검색과\t정보/32+검색/32+과/JUBMISA J25\t\t정보/1 검색/1 정보검색/100"},
      // Bound nouns and numerals are no parts; neither is a rest of two
      // units that is no entry.
      {"MAIN 구름 30\n", "정보구름\t정보구름/nuk\t\t정보구름/1"},
      {"MAIN 구름 36\n", "정보구름\t정보구름/nuk\t\t정보구름/1"},
      {"", "정보구름\t정보구름/nuk\t\t정보구름/1"},
      // A part keeps only the codes of compound parts.
      {"MAIN 구름 30 32 36\n", "정보구름\t정보/32+구름/32\t\t정보/1 구름/1 정보구름/100"},
  };
  for (const Case& c : cases) {
    Words words(std::string(kNouns) + c.extra);
    const std::string row = c.row;
    EXPECT_EQ(GoldenRow(row.substr(0, row.find('\t'))), row) << c.extra;
  }
}

TEST(CheckCompNoun, ContinuesTheCallersReadingAndAnswersOnlyForNewOnes) {
  Words words("MAIN 정보 32\nMAIN 검색 32\nMAIN 시스템 32\n");
  std::vector<HANGUL> rest = U("검색시스템");
  ws.MorpResult_Index = 3;
  ws.Morpheme_Index = 0;
  std::vector<HANGUL> noun = U("정보");
  ASSERT_TRUE(AddMorpheme(ws, noun.data(), 2, "caller"));
  ASSERT_EQ(CheckCompNoun(ws, rest.data(), 5, noun[1], 32), 1u);
  ASSERT_EQ(ws.MorpResult_Index, 4);
  EXPECT_EQ(Text(ws.MorpResult[3]), "정보검색시스템");
  EXPECT_STREQ(MorphemeLabel(ws.MorpResult[3].MI[0]), "caller");
  // The next entry starts as the reading's copy.
  EXPECT_EQ(Text(ws.MorpResult[4]), "정보검색시스템");

  // No chain explains the rest: nothing is counted.
  std::vector<HANGUL> other = U("시스템검");
  ws.Morpheme_Index = 1;
  EXPECT_EQ(CheckCompNoun(ws, other.data(), 4, noun[1], 32), 0u);
  EXPECT_EQ(ws.MorpResult_Index, 4);
  // A rest that does not begin with Hangul.
  HANGUL latin[] = {HANGUL{0x4141}, rest[0], rest[1]};
  EXPECT_EQ(CheckCompNoun(ws, latin, 3, noun[1], 32), 0u);
}

TEST(CheckCompNoun, StopsAtFiftyReadings) {
  // Every chain of 가가 and 가가가 that sums to the rest is a reading: far
  // more than fifty for a word of forty syllables.
  Words words("MAIN 가가 32\nMAIN 가가가 32\n");
  std::string utf8;
  for (int i = 0; i < 40; ++i) utf8 += "가";
  std::vector<HANGUL> w = U(utf8);
  // The longest first noun's split fills the table to fifty; the shorter
  // one's split starts there and adds one.
  ASSERT_EQ(TopicMorpAnal(ws, w.data(), 40, 1000, 1), 1u);
  ASSERT_EQ(ws.MorpResult_Index, 51);
  for (int i = 0; i < ws.MorpResult_Index; ++i) ASSERT_EQ(Text(ws.MorpResult[i]), utf8) << i;
  EXPECT_EQ(UnitsToUtf8(ws.MorpResult[50].MI[0].Morpheme, 2), "가가");
  // The driver takes the full table.
  JO_INDEX_WORD index{};
  EXPECT_EQ(GetIndexFromOneWord(w.data(), 40, &index, 0), 1);
}

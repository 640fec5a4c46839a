// The unknown-word analysis over loaded tail dictionaries: what it appends
// and writes as text, the flags that leave the predicate tails untried, and
// tail contents that are not well formed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "IDX/MorpAnal/src/AnalysisWorkspace.h"
#include "IDX/IDX.2001/IDX.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/dict/src/UserDic.h"
#include "IDX/MorpAnal/src/textforms/UnknownWordText.h"
#include "support/AnalysisFormat.h"
#include "support/DicGen.h"
#include "support/MorphemeItems.h"
#include "support/TempDir.h"

namespace {

// The cases read and set the analysis state of the process's workspace.
AnalysisWorkspace& ws = ProcessWorkspace();

std::string Text(const unsigned char* s) { return reinterpret_cast<const char*>(s); }

// The readings column of a golden row.
std::string ReadingsOf(const std::string& word) {
  std::string row = GoldenRow(word);
  std::size_t a = row.find('\t') + 1;
  return row.substr(a, row.find('\t', a) - a);
}

class UnknownWord : public ::testing::Test {
 protected:
  // The analysis fixture with the given lines added.
  void Load(const std::string& extra_lines) {
    std::ifstream in(TARVINO_SOURCE_DIR "/tests/IDX/data/k_dic_analysis.txt");
    std::ostringstream list;
    list << in.rdbuf() << extra_lines;
    std::string dir = root_.str() + "/lib/k_dic";
    std::filesystem::create_directories(dir);
    ASSERT_EQ(GenerateDictionaries(list.str(), dir), "");
    ASSERT_EQ(IDX_InitIDX(root_.str().c_str()), 0);
  }
  void TearDown() override {
    IDX_CloseIDX();
    InitUserDicHeader(ProcessDictionaries());  // kept past the close; freed for the leak checker
  }
  TempDir root_;
};

ITF_MA_RESULT Text_Result;
INDEX_WORD Index;

}  // namespace

TEST_F(UnknownWord, AppendsAndWritesTextAndHonoursTheFlags) {
  Load("");
  std::vector<HANGUL> w = SyllableUnits(U"엿들어");
  // A reading already stored stays first; all of ws.MorpResult is written.
  ws.MorpResult_Index = 1;
  ws.MorpResult[0].nMorp = 1;
  SetMorpheme(ws.MorpResult[0].MI[0], w.data(), 1, "SUSA");
  ws.hanja_or_digit = false;
  EXPECT_EQ(KAnalysisUnknownWord(ws, w.data(), 3, &Text_Result), 1u);
  ASSERT_EQ(ws.MorpResult_Index, 4);
  ASSERT_EQ(Text_Result.MARes_num, 4);
  EXPECT_STREQ(Text_Result.IMR[0].MI[0].info, "nn");
  ASSERT_EQ(Text_Result.IMR[2].nMorp, 2);
  EXPECT_EQ(Text(Text_Result.IMR[2].MI[0].Morpheme), ToEucKr("엿듣"));
  EXPECT_STREQ(Text_Result.IMR[2].MI[0].info, "pvg");
  EXPECT_EQ(Text(Text_Result.IMR[2].MI[1].Morpheme), ToEucKr("어"));
  EXPECT_STREQ(Text_Result.IMR[2].MI[1].info, "ecs");
  EXPECT_EQ(Text(Text_Result.IMR[3].MI[0].Morpheme), ToEucKr("엿들어"));
  EXPECT_STREQ(Text_Result.IMR[3].MI[0].info, "nuk");

  // A Hanja or a digit in the word leaves the predicate tails untried.
  ws.hanja_or_digit = true;
  ws.MorpResult_Index = 0;
  KAnalysisUnknownWord(ws, w.data(), 3, nullptr);
  EXPECT_EQ(ws.MorpResult_Index, 1);
  ws.hanja_or_digit = false;

  ws.MorpResult_Index = 0;
  std::vector<HANGUL> city = SyllableUnits(U"뉴욕에서");
  EXPECT_EQ(GetIndexFromUnknownWord(ws, city.data(), 4, &Index), 1u);
  const char* want[] = {"뉴욕", "뉴욕", "뉴욕에서", "뉴욕에서"};
  ASSERT_EQ(Index.nIndex, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Text(Index.IDX[i].str), ToEucKr(want[i])) << i;
    EXPECT_EQ(Index.IDX[i].loc, 0) << i;
  }
}

TEST_F(UnknownWord, MalformedTailContents) {
  std::string many_plus(200, '+');
  std::string long_text;
  for (int i = 0; i < 120; ++i) long_text += "가";
  Load("NTAIL 가 가/jcs\n"                          // no count
       "NTAIL 나나 " + many_plus + "&7\n"            // 200 empty morphemes
       "NTAIL 다 " + long_text + "/ncn&1\n"          // a 240-byte text
       "BTAIL 호다 호다&99999999999999999999999\n"   // a count past any integer
       "PTAIL 녹아 pvg|&3\n");                       // an empty ending
  std::string empties;
  for (int i = 0; i < kMaxTailMorphemes; ++i) empties += "+/";
  const std::pair<const char*, std::string> cases[] = {
      {"코로가", "코로/nuk+가/jcs ; 코로가/nuk"},
      {"호호나나", "호호/nuk" + empties + " ; 호호나나/nuk"},
      {"호다", "호/nuk+/ncn ; 호다/nuk"},
      {"코녹아", "코녹아/nuk"},
  };
  for (const auto& [word, readings] : cases) EXPECT_EQ(ReadingsOf(word), readings) << word;
}

// The by-analysis methods (requests 106, 107 and 113) over the analysis
// fixture, loaded as the server loads it, and tarvino_idxprobe's request
// mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "IDX/IDX.2001/IDX.h"
#include "IDX/IDX.2001/StopWordSet.h"
#include "IDX/MorpAnal/dict/src/UserDic.h"
#include "support/DicGen.h"
#include "support/IndexTerms.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

using Terms = std::vector<std::string>;

std::string Repeat(const std::string& syllable, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += syllable;
  return s;
}

class ByAnalysis : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GenerateAnalysisKDic(root_.str()), "");
    ASSERT_EQ(IDX_InitIDX(root_.str().c_str()), 0);
  }
  void TearDown() override {
    IDX_CloseIDX();
    InitUserDicHeader(ProcessDictionaries());  // kept past the close; freed for the leak checker
  }
  TempDir root_;
};

STRUCT_OPTION_IDX Options(int stem = 0, int bigram = 0) {
  STRUCT_OPTION_IDX opt{};
  opt.stem = stem;
  opt.idx_bigram = bigram;
  return opt;
}

TEST_F(ByAnalysis, WordNumbersKindsAndLimits) {
  const std::string w40 = Repeat("흙", 40);
  struct Case {
    const char* name;
    unsigned char req;
    std::string value;
    STRUCT_OPTION_IDX opt;
    int start_word;
    Terms expected;
  } cases[] = {
      {"one syllable read whole", IDX_REQ_BY_MA, "뷁", Options(), 3, {"뷁/1/3"}},
      {"whole tokens", IDX_REQ_BY_MA, "뷁 Дом 2024 学", Options(), 0,
       {"뷁/1/0", "Дом/1/1", "2024/1/2", "学/1/3"}},
      // Stripping reads small letters only, and comes before lower-casing.
      {"stems of Latin words", IDX_REQ_BY_MA, "running cats CATS", Options(1), 0,
       {"run/1/0", "cat/1/1", "cats/1/2"}},
      {"no stem without the option", IDX_REQ_BY_MA, "connections", Options(), 0,
       {"connections/1/0"}},
      {"forty syllables", IDX_REQ_BY_MA, w40, Options(), 0, {w40 + "/1/0"}},
      // 41 and 42 syllables pass the method's test and the analyser refuses
      // them: no term, not even the word itself.
      {"41 syllables", IDX_REQ_BY_MA, Repeat("가", 41) + " 뷁", Options(), 0, {"뷁/1/0"}},
      {"42 syllables", IDX_REQ_BY_MA, Repeat("가", 42), Options(), 0, {}},
      {"43 syllables", IDX_REQ_BY_MA, Repeat("가", 43), Options(), 0, {}},
      {"pairs", IDX_REQ_BY_MA, "뷁 구름", Options(0, 1), 0,
       {"뷁/1/0", "구름/1/1", "뷁^구름/4294967294/0"}},
      {"as-is then analysis", IDX_REQ_AS_IS_MA, " 뷁 구름\n", Options(), 5,
       {"뷁 구름/0/0", "뷁/1/5", "구름/1/6"}},
      {"as-is of nothing is nothing", IDX_REQ_AS_IS_MA, " \n", Options(), 0, {}},
      // Gaps count in the mixed method, but Hangul words one gap apart are
      // numbered without a hole.
      {"mixed: gap between Hangul words", IDX_REQ_BY_MIX_MA, "뷁 구름 뷁", Options(), 0,
       {"뷁/1/0", "구름/1/1", "뷁/1/2"}},
      {"mixed: other tokens keep their gaps", IDX_REQ_BY_MIX_MA, "뷁 ab 구름", Options(), 0,
       {"뷁/1/0", "ab/1/2", "구름/1/4"}},
      {"mixed: 43 syllables", IDX_REQ_BY_MIX_MA, Repeat("가", 43), Options(), 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IndexTerms(c.req, c.value, c.opt, c.start_word), c.expected) << c.name;
  }
}

// A noun with suffix and particle, a split compound, a numeral with unit and
// particle, an unknown word: each reading's terms carry its path number and
// restart their word numbers, merged compounds 100, and the word itself
// 7777 unless a reading holds it already.
TEST_F(ByAnalysis, SentenceOfEveryKindOfReading) {
  const std::string sentence = "학생들이 정보검색시스템은 다섯개를 뷁";
  const Terms analysed = {"학생/1/0",     "학생들이/7777/0",
                          "정보/1/1",     "검색/1/2",
                          "시스템/1/3",   "정보검색시스템/100/1",
                          "정보검색시스템은/7777/1", "다섯/1/4",
                          "개/1/5",       "다섯개/100/4",
                          "다섯개/2/4",   "다섯개를/3/4",
                          "뷁/1/6"};
  EXPECT_EQ(IndexTerms(IDX_REQ_BY_MA, sentence, Options()), analysed);
  Terms as_is = {sentence + "/0/0"};
  as_is.insert(as_is.end(), analysed.begin(), analysed.end());
  EXPECT_EQ(IndexTerms(IDX_REQ_AS_IS_MA, sentence, Options()), as_is);
}

TEST_F(ByAnalysis, StopWordsAreDropped) {
  ASSERT_TRUE(ActivateOnlyStopWords("sw", "the 뷁"));
  EXPECT_EQ(IndexTerms(IDX_REQ_BY_MA, "뷁 구름 the", Options()), (Terms{"구름/1/0"}));
  EXPECT_EQ(IndexTerms(IDX_REQ_BY_MIX_MA, "뷁 구름", Options()), (Terms{"구름/1/0"}));
  EXPECT_EQ(IndexTerms(IDX_REQ_BY_TOKEN, "뷁 구름", Options()), (Terms{"구름/39/0"}));
  EXPECT_EQ(IndexTerms(IDX_REQ_BY_CHAR, "뷁 구름", Options()),
            (Terms{"구/0/1", "름/0/2"}));
}

// KEY<TAB>PSGNUM<TAB>WORDNUM<TAB>CTYPE a term, an empty line a value.
TEST_F(ByAnalysis, ProbeRequestMode) {
  const std::string values = root_.str() + "/values";
  const std::string stop = root_.str() + "/stop";
  std::ofstream(values) << "뷁 구름 the\r\nA-B,C\n\n";
  std::ofstream(stop) << "the\n";
  const std::string probe = BinPath("tarvino_idxprobe") + " " + root_.str();
  ProgramResult r = RunProgram(
      "/bin/sh", {"-c", probe + " 106 --start-word 2 --stop " + stop + " --bigram < " + values});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out,
            "뷁\t1\t2\t0\n구름\t1\t3\t0\n뷁^구름\t4294967294\t2\t0\n\n"
            "a\t1\t2\t0\nb\t1\t3\t0\nc\t1\t4\t0\na^b\t4294967294\t2\t0\n"
            "b^c\t4294967294\t3\t0\n\n\n");
  r = RunProgram("/bin/sh", {"-c", probe + " 104 --dels , --dcode - < " + values});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, "뷁 구름 the\t90\t0\t0\n\nab\t90\t0\t0\nc\t90\t1\t0\n\n\n");
  r = RunProgram("/bin/sh", {"-c", "echo 'a 1' | " + probe + " 112 --highlight"});
  EXPECT_EQ(r.out, "a\t0\t0\t55\n \t0\t1\t5\n1\t0\t2\t27\n\n");
  r = RunProgram("/bin/sh", {"-c", "echo '가나다' | " + probe + " 102 --range 1:2 --range 0:9"});
  EXPECT_EQ(r.out, "나다\t0\t0\t0\n\n");
  r = RunProgram(BinPath("tarvino_idxprobe"), {root_.str(), "106", "--range", "x"});
  EXPECT_EQ(r.exit_status, 2);
}

}  // namespace

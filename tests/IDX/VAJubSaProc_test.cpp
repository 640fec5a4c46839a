// The derivational suffixes after a noun, called as word analysis calls them:
// the noun's reading under construction, a copy of the word from the noun's
// last syllable, the class of the noun. The endings come from a small
// dictionary of this file's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IDX/MorpAnal/src/AnalysisWorkspace.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/WordAnalysisSupport.h"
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

constexpr const char* kWords =
    "MAIN 공부 33\n"
    "JOSA 로 12\n"
    "EOMI 다 3\nEOMI 어 1 3\nEOMI 어서 1\nEOMI 었다 3\nEOMI ㄴ 5\nEOMI ㄴ다 3\n"
    "EOMI ㅁ 9\nEOMI 니 1\n"
    "BOJO 주 3\n";

class Suffixes : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GenerateDictionaries(kWords, root_.str()), "");
    ASSERT_EQ(dics_.Load(root_.str()), "");
  }

  struct Outcome {
    DWORD result;
    std::string added;  // the morphemes after the noun
  };

  // The noun is the first noun_len units of the word.
  template <class Check>
  Outcome Analyse(const std::string& word, int noun_len, Check check) {
    const std::vector<HANGUL> w = U(word);
    copy_.assign(kMaxWordUnits + 2, HANGUL{});
    std::copy(w.begin() + noun_len - 1, w.end(), copy_.begin());
    ws.MorpResult_Index = 0;
    SetMorpheme(ws.MorpResult[0].MI[0], w.data(), noun_len, "");
    ws.Morpheme_Index = 1;
    ws.MorpResult[0].nMorp = 1;
    const DWORD r = check(copy_.data(), static_cast<UWORD>(w.size() - noun_len));
    EXPECT_EQ(ws.Morpheme_Index, ws.MorpResult[0].nMorp) << word;
    return {r, MorphemesText(ws.MorpResult[0], 1)};
  }

  TempDir root_;
  PrivateDictionaries dics_;
  std::vector<HANGUL> copy_;
};

}  // namespace

TEST_F(Suffixes, VAJubSaProcTable) {
  struct Case {
    const char* word;
    int noun_len;
    UWORD cls;
    DWORD result;
    const char* added;  // "" when nothing stays added; a lone final prints "?"
  };
  const Case cases[] = {
      // 하다: 해 is 하 + 어, 한 carries the ending's ㄴ, 하여 is read as 하어.
      {"공부해서", 2, 33, 1, "하/HADA+어서/E1"},
      {"공부한다", 2, 33, 1, "하/HADA+?다/E3"},
      {"공부하여", 2, 34, 1, "하/HADA+어/E31"},
      {"공부했다", 2, 33, 1, "하/HADA+었/PRE_EOMI+다/E3"},
      {"공부하", 2, 33, 0, ""},    // the suffix alone
      {"공부해서", 2, 32, 0, ""},  // a noun that is no predicative noun
      {"공부하고", 2, 33, 0, ""},  // 하 added, then no ending: taken off
      // 당하다, 시키다 (any class), 되다 (any class).
      {"무시당해서", 2, 33, 1, "당하/DANGHADA+어서/E1"},
      {"무시당하", 2, 33, 0, ""},
      {"무시당해서", 2, 32, 0, ""},
      {"공부시켜서", 2, 32, 1, "시키/SIKIDA+어서/E1"},
      {"공부시킨다", 2, 32, 1, "시키/SIKIDA+?다/E3"},
      {"공부시키", 2, 32, 0, ""},
      {"사용되어", 2, 32, 1, "되/DOIDA+어/E31"},
      {"사용돼", 2, 32, 1, "되/DOIDA+어/E31"},
      {"사용된", 2, 32, 1, "되/DOIDA+?/E5"},
      {"사용되", 2, 32, 0, ""},
      // 스럽다, 롭다, 답다: ㅂ-irregular suffixes.
      {"자연스러운", 2, 34, 1, "스럽/SRUBDA+?/E5"},
      {"자연스런", 2, 34, 1, "스럽/SRUBDA+?/E5"},
      {"자연스러워서", 2, 34, 1, "스럽/SRUBDA+어서/E1"},
      {"자연스럽다", 2, 33, 1, "스럽/SRUBDA+다/E3"},
      {"자연스러", 2, 34, 0, ""},
      {"자연스러운", 2, 32, 0, ""},
      {"자유로운", 2, 34, 1, "롭/ROBDA+?/E5"},
      {"자유롭다", 2, 34, 1, "롭/ROBDA+다/E3"},
      {"자유로운", 2, 33, 0, ""},  // 롭다 after stative nouns only
      {"자유로", 2, 34, 0, ""},    // at least two units
      {"정다운", 1, 32, 1, "답/DABDA+?/E5"},
      {"정답다", 1, 32, 1, "답/DABDA+다/E3"},
      // 있다, 없다, 같다; 으 after them begins the ending (음: the
      // nominaliser ㅁ).
      {"재미있음", 2, 32, 1, "있/ISSDA+?/MJUNSUNG"},
      {"재미있으니", 2, 32, 1, "있/ISSDA+니/E1"},
      {"재미없다", 2, 32, 1, "없/EUBSDA+다/E3"},
      {"바보같다", 2, 32, 1, "같/GATDA+다/E3"},
      {"재미있", 2, 32, 0, ""},
      // The fixed readings.
      {"깨끗치", 2, 34, 1, "하/HADA+지/E3"},
      {"깨끗치", 2, 32, 0, ""},
      {"결정키로", 2, 33, 1, "하/HADA+기/MJUNSUNG+로/J12"},
      {"결정키로", 2, 34, 0, ""},
      // No form after the noun.
      {"공부를", 2, 33, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.cls));
    const Outcome got = Analyse(c.word, c.noun_len, [&](HANGUL* w, UWORD n) {
      return VAJubSaProc(ws, w, n, c.cls);
    });
    EXPECT_EQ(got.result, c.result);
    EXPECT_EQ(got.added, c.added);
  }
}

TEST_F(Suffixes, HayeoIsPutBack) {
  const Outcome got = Analyse("공부하여", 2, [](HANGUL* w, UWORD n) { return CheckHaDa(ws, w, n, 0); });
  EXPECT_EQ(got.result, 1u);
  EXPECT_EQ(UnitsToUtf8(copy_.data(), 3), "부하여");
}

TEST_F(Suffixes, ChecksCalledDirectly) {
  // Each check at the unit its table names: 당 and 시 for 당하다 and 시키다,
  // the noun's last unit for the others.
  EXPECT_EQ(Analyse("무시당해서", 3, [](HANGUL* w, UWORD n) { return CheckDangHaDa(ws, w, n, 0); }).added,
            "당하/DANGHADA+어서/E1");
  EXPECT_EQ(Analyse("공부시켜", 3, [](HANGUL* w, UWORD n) { return CheckSiKiDa(ws, w, n, 0); }).added,
            "시키/SIKIDA+어/E31");
  EXPECT_EQ(Analyse("정다워서", 1, [](HANGUL* w, UWORD n) { return CheckDabDa(ws, w, n, 0); }).added,
            "답/DABDA+어서/E1");
  // 되 ending the word, and a 키 that is no 시키 syllable.
  EXPECT_EQ(Analyse("사용되", 2, [](HANGUL* w, UWORD n) { return CheckDoiDa(ws, w, n, 0); }).result, 0u);
  EXPECT_EQ(Analyse("공부시카", 3, [](HANGUL* w, UWORD n) { return CheckSiKiDa(ws, w, n, 0); }).result,
            0u);
}

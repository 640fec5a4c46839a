// The ending and copula checks called directly on unit arrays, after a stem
// morpheme, with the analysis fixture's (or a small variant's) particle,
// ending and auxiliary dictionaries in private memory.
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

// Starts reading `at` of the table with the stem morpheme and its code.
void StartAt(int at, const std::string& stem, UBYTE code) {
  ws.MorpResult_Index = static_cast<UWORD>(at);
  ws.Morpheme_Index = 0;
  std::vector<HANGUL> s = U(stem);
  ASSERT_TRUE(AddMorpheme(ws, s.data(), static_cast<int>(s.size()), ""));
  ws.MorpResult[at].MI[0].info[0] = code;
  ws.MorpResult[at].MI[0].info[1] = 0;
}

struct Outcome {
  DWORD result;
  std::string readings;  // every reading counted, the caller's count included
  bool word_unchanged;
};

// The check on `word` (its first unit the one before the ending), counted as
// word analysis counts it.
template <class Check>
Outcome RunCheck(const std::string& stem, UBYTE code, const std::string& word, Check check) {
  StartAt(0, stem, code);
  std::vector<HANGUL> w = U(word);
  const std::vector<HANGUL> before = w;
  w.push_back(HANGUL{});  // the room the caller leaves
  Outcome o;
  o.result = check(w.data(), static_cast<UWORD>(w.size() - 2));
  if (o.result == 1) CountReading(ws);
  o.readings = Readings(ws.MorpResult, ws.MorpResult_Index);
  o.word_unchanged = std::vector<HANGUL>(w.begin(), w.end() - 1) == before;
  return o;
}

struct EomiCase {
  const char* stem;
  const char* word;  // the unit before the ending, then the rest
  int first_jong_only;
  DWORD result;
  const char* readings;
};

void ExpectEomi(const EomiCase& c) {
  SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.first_jong_only));
  const Outcome o = RunCheck(c.stem, 52, c.word, [&](HANGUL* w, UWORD n) {
    return CheckEomi(ws, w, n, static_cast<WORD>(c.first_jong_only));
  });
  EXPECT_EQ(o.result, c.result);
  EXPECT_EQ(o.readings, c.readings);
  EXPECT_TRUE(o.word_unchanged);
}

class Endings : public AnalysisFixtureTest {};

}  // namespace

TEST_F(Endings, CheckEomiOnTheFixture) {
  const EomiCase cases[] = {
      // The longest pre-final ending, then the final ending.
      {"가", "가시었다", 0, 1, "가/52+시었/PRE_EOMI+다/E3"},
      // 셔 = 시 + 어, before 서 and at the end; the word is put back.
      {"가", "가셔서", 0, 1, "가/52+시/PRE_EOMI+어서/E1"},
      {"가", "가셔", 0, 1, "가/52+시/PRE_EOMI+어/E31"},
      {"가", "가셔다", 0, 0, ""},
      // An epenthetic 으 after a pre-final ending with a final.
      {"먹", "먹었으니", 0, 1, "먹/52+었/PRE_EOMI+니/E1"},
      {"먹", "먹었으", 0, 0, ""},
      // 시 before 아 is refused, though 시 and 아 are both entries.
      {"가", "가시아", 0, 0, ""},
      // A pre-final ending alone is no ending.
      {"가", "가시었", 0, 0, ""},
      // 신 = 시 + the ending's ㄴ.
      {"가", "가신다", 0, 1, "가/52+시/PRE_EOMI+?다/E3"},
      // The nominalisers, alone or with a particle the rules allow.
      {"보", "보기", 0, 1, "보/52+기/MJUNSUNG"},
      {"보", "보기를", 0, 1, "보/52+기/MJUNSUNG+를/J7"},
      {"보", "보기을", 0, 0, ""},
      {"가", "감", 1, 1, "가/52+?/MJUNSUNG"},
      {"가", "감을", 1, 1, "가/52+?/MJUNSUNG+을/J7"},
      {"가", "감를", 1, 0, ""},
      // A final ending starting with the stem syllable's final.
      {"가", "간다", 1, 1, "가/52+?다/E3"},
      // The connective ending 게 alone, counted by the auxiliary branch;
      // the plain analysis finds nothing, so the answer is 2.
      {"먹", "먹게", 0, 2, "먹/52+게/BOJOEOMI"},
      // 고 + 있, then the ending after the auxiliary.
      {"먹", "먹고있다", 0, 2, "먹/52+고/BOJOEOMI+있/BOJOYONG+다/E3"},
      {"먹", "먹고있었다", 0, 2, "먹/52+고/BOJOEOMI+있/BOJOYONG+었/PRE_EOMI+다/E3"},
      {"먹", "먹고있기", 0, 2, "먹/52+고/BOJOEOMI+있/BOJOYONG+기/MJUNSUNG"},
      // After the auxiliary an epenthetic 으 is skipped without a pre-final
      // ending: 있 + 음 is 있 + ㅁ.
      {"먹", "먹고있음", 0, 2, "먹/52+고/BOJOEOMI+있/BOJOYONG+?/MJUNSUNG"},
      {"먹", "먹고있다니", 0, 0, ""},
      // 주 (code 3): its connective ending would be the whole entry, so it is
      // no auxiliary.
      {"가", "가주다", 0, 0, ""},
      {"가", "가", 0, 0, ""},
  };
  for (const EomiCase& c : cases) ExpectEomi(c);
}

TEST_F(Endings, CheckIdaOnTheFixture) {
  struct Case {
    const char* word;  // the noun's last syllable, then the rest
    DWORD result;
    const char* readings;
  };
  const Case cases[] = {
      {"교이", 0, ""},    // the subject particle
      {"교이는", 0, ""},  // 이 + the particle 는
      {"교이다", 1, "학교/32+이/IDA+다/E3"},
      {"교다", 1, "학교/32+이/IDA+다/E13"},
      {"교였다", 1, "학교/32+이/IDA+었/PRE_EOMI+다/E3"},
      {"교인다", 1, "학교/32+이/IDA+?다/E3"},
      {"교였", 0, ""},
      {"교가", 0, ""},
      // The auxiliary branch's reading becomes the one the caller counts,
      // whole.
      {"교이게", 1, "학교/32+이/IDA+게/BOJOEOMI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const Outcome o = RunCheck("학교", 32, c.word, [](HANGUL* w, UWORD n) { return CheckIda(ws, w, n, 0); });
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(o.readings, c.readings);
    EXPECT_TRUE(o.word_unchanged);
  }
  std::vector<HANGUL> w = U("교다");
  EXPECT_EQ(CheckIda(ws, w.data(), 1, 1), 0);  // only after a whole noun
}

TEST_F(Endings, AuxiliaryReadingsStopAtTheTableEnd) {
  // Entry 98's reading is counted with its prefix copied into entry 99.
  StartAt(98, "먹", 52);
  std::vector<HANGUL> w = U("먹게");
  w.push_back(HANGUL{});
  EXPECT_EQ(CheckEomi(ws, w.data(), 1, 0), 2);
  EXPECT_EQ(ws.MorpResult_Index, 99);
  EXPECT_EQ(Readings(ws.MorpResult + 98, 1), "먹/52+게/BOJOEOMI");
  EXPECT_EQ(ws.Morpheme_Index, 1);
  EXPECT_EQ(ws.MorpResult[99].nMorp, 1);
  // In the last entry there is no next one for the prefix: not recorded.
  StartAt(99, "먹", 52);
  EXPECT_EQ(CheckEomi(ws, w.data(), 1, 0), 0);
  EXPECT_EQ(ws.MorpResult_Index, 99);
  EXPECT_EQ(ws.Morpheme_Index, 1);
}

TEST(FirstSyllables, Sets) {
  struct Case {
    DWORD (*is)(HANGUL);
    std::u32string members;
    char32_t outsider;
  };
  const Case cases[] = {
      {IsFirstPreEomiChar, U"았겠더라셨시어었였옵으", U'셔'},
      {IsFirstAEomiChar, U"야도라서요자지하", U'면'},
      {IsFirstEoEomiChar, U"서도라면씩야요하", U'자'},
  };
  for (const Case& c : cases) {
    for (char32_t m : c.members)
      EXPECT_EQ(c.is(HangulOfSyllable(m)), 1) << static_cast<unsigned>(m);
    EXPECT_EQ(c.is(HangulOfSyllable(c.outsider)), 0);
    // The exact code: a final consonant makes another syllable.
    EXPECT_EQ(c.is(WithFinal(HangulOfSyllable(c.members[0]), 5)), 0);
  }
}

// The auxiliary classes over a dictionary of their own: the connective
// ending's length is the code's last digit, the verb's class its first.
TEST(AuxiliaryClasses, RestoreTheVerbAndTheEnding) {
  TempDir root;
  ASSERT_EQ(GenerateDictionaries("MAIN 먹 52\n"
                                 "EOMI 다 3\nEOMI 아 1\nEOMI 어 1\nEOMI 니 1\nEOMI ㄴ다 3\n"
                                 "EOMI 아서 1\nEOMI 어서 1\nEOMI 기에 1\nEOMI 게 1\n"
                                 "JOSA 을 7\n"
                                 "BOJO 아가 1\nBOJO 어져 11\nBOJO 아봐 21\nBOJO 어노 31\n"
                                 "BOJO 어돼 41\nBOJO 어줘 51\nBOJO 게해 61\nBOJO 고있 91\n"
                                 "BOJO 어들 71\nEOMI ㄴ 5\nBOJO 게 5\n",
                                 root.str()),
            "");
  PrivateDictionaries dics;
  ASSERT_EQ(dics.Load(root.str()), "");
  const EomiCase cases[] = {
      // Class 0: 아 restored after a verb in ㅏ at the end or before 서;
      // a contracted past tense; an ending after the verb, or its final
      // alone.
      {"살", "살아가", 0, 2, "살/52+아/BOJOEOMI+가/BOJOYONG+아/E1"},
      {"살", "살아가서", 0, 2, "살/52+아/BOJOEOMI+가/BOJOYONG+아서/E1"},
      {"살", "살아갔다", 0, 2, "살/52+아/BOJOEOMI+가/BOJOYONG+았/PRE_EOMI+다/E3"},
      {"살", "살아간다", 0, 2, "살/52+아/BOJOEOMI+가/BOJOYONG+?다/E3"},
      {"살", "살아간", 0, 2, "살/52+아/BOJOEOMI+가/BOJOYONG+?/E5"},
      // Classes 1, 2, 4, 5, 6: the contracted vowel taken apart.
      {"먹", "먹어져", 0, 2, "먹/52+어/BOJOEOMI+지/BOJOYONG+어/E1"},
      {"잡", "잡아봐", 0, 2, "잡/52+아/BOJOEOMI+보/BOJOYONG+아/E1"},
      {"먹", "먹어돼", 0, 2, "먹/52+어/BOJOEOMI+되/BOJOYONG+어/E1"},
      {"먹", "먹어줬다", 0, 2, "먹/52+어/BOJOEOMI+주/BOJOYONG+었/PRE_EOMI+다/E3"},
      {"먹", "먹게해", 0, 2, "먹/52+게/BOJOEOMI+하/BOJOYONG+어/E1"},
      {"먹", "먹어졌", 0, 0, ""},  // class 1 with ㅆ needs a unit after it
      // Class 3: the verb's final ㄹ back before ㄴ, ㅂ, ㅅ, 오, or with the
      // ending's ㄴ, ㄹ, ㅂ.
      {"먹", "먹어노니", 0, 2, "먹/52+어/BOJOEOMI+놀/BOJOYONG+니/E1"},
      {"먹", "먹어논다", 0, 2, "먹/52+어/BOJOEOMI+놀/BOJOYONG+?다/E3"},
      {"먹", "먹어노다", 0, 0, ""},
      // Class 7: ㄷ back on the verb before 아, 어, 으; then 으 is skipped.
      {"먹", "먹어들어", 0, 2, "먹/52+어/BOJOEOMI+듣/BOJOYONG+어/E1"},
      {"먹", "먹어들으니", 0, 2, "먹/52+어/BOJOEOMI+듣/BOJOYONG+니/E1"},
      {"먹", "먹어들은", 0, 2, "먹/52+어/BOJOEOMI+듣/BOJOYONG+?/E5"},
      {"먹", "먹어들으", 0, 0, ""},
      {"먹", "먹어들다", 0, 0, ""},
      // Class 9 reads as regular.
      {"먹", "먹고있다", 0, 2, "먹/52+고/BOJOEOMI+있/BOJOYONG+다/E3"},
      // After an auxiliary a nominaliser shape is not read again as a final
      // ending, where the plain analysis would; 기에 is no particle.
      {"먹", "먹고있기에", 0, 0, ""},
      {"먹", "먹기에", 0, 1, "먹/52+기에/E1"},
      // A code-5 entry counts its reading and the plain analysis adds its own.
      {"먹", "먹게", 0, 1, "먹/52+게/BOJOEOMI ; 먹/52+게/E1"},
  };
  for (const EomiCase& c : cases) ExpectEomi(c);
}

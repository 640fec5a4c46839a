// The numeral analysis over the analysis fixture read into private memory:
// the paths the golden table's numeral rows do not take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IDX/MorpAnal/src/AnalysisWorkspace.h"
#include "IDX/MorpAnal/src/CheckSusaWord.h"
#include "common/IconvString.h"
#include "support/AnalysisFixtureTest.h"
#include "support/AnalysisFormat.h"

namespace {

// The cases read and set the analysis state of the process's workspace.
AnalysisWorkspace& ws = ProcessWorkspace();

class CheckSusaWordTest : public AnalysisFixtureTest {
 protected:
  // The numeral readings of a word, "-" when there are none.
  static std::string Numeral(const std::string& word) {
    std::vector<JO_CHAR> units;
    EXPECT_TRUE(HangulWordUnits(word, &units)) << word;
    const std::string text = UECONVCODE(word);
    ws.SusaMorpResult_Index = 7;
    const int found = CheckSusaWord(ws, units.data(), static_cast<int>(units.size()), text.c_str(),
                                    ws.SusaMorpResult, &ws.SusaMorpResult_Index);
    EXPECT_EQ(found != 0, ws.SusaMorpResult_Index != 0) << word;
    return found ? Readings(ws.SusaMorpResult, ws.SusaMorpResult_Index) : "-";
  }
};

}  // namespace

TEST_F(CheckSusaWordTest, Readings) {
  struct Case {
    const char* word;
    const char* readings;
  };
  const Case cases[] = {
      // Numeral words that end one numeral: a digit after a native number,
      // a determiner after a power of ten (세 is then a unit).
      {"열사람", "열/SUSA"},
      {"백세", "백/SUSA+세/UNIT"},
      {"스물하나", "스물하나/SUSA"},
      {"이십일", "이십일/SUSA"},
      // A determiner before a noun of two syllables (mode 1002).
      {"두사람", "두/SUSA"},
      // The approximate marker after an approximate numeral.
      {"열댓여명", "열댓/SUSA+여/PRE_UNIT+명/UNIT"},
      // 몇 takes powers of ten and 십; an indefinite numeral needs a unit.
      {"몇십개", "몇십/SUSA+개/UNIT"},
      {"몇백만원", "몇백만/SUSA+원/UNIT"},
      {"몇십", "-"},
      {"여러사람", "-"},
      // A word that begins with 이 and goes on with no numeral is no numeral.
      {"이것", "-"},
      // Second readings of the units that split.
      {"삼년도", "삼/SUSA+년도/UNIT ; 삼/SUSA+년/UNIT+도/J6"},
      {"삼동이", "삼/SUSA+동이/UNIT ; 삼/SUSA+동/UNIT+이/J1"},
      {"삼주일", "삼/SUSA+주일/UNIT ; 삼/SUSA+주/UNIT+이/IDA+?/E5"},
      {"삼백여주일", "삼백/SUSA+여/PRE_UNIT+주일/UNIT ; 삼백/SUSA+여/PRE_UNIT+주/UNIT+이/IDA+?/E5"},
      // No split once text follows the unit.
      {"삼년도를", "삼/SUSA+년도/UNIT"},
      {"가방", "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(Numeral(c.word), c.readings) << c.word;
  // The "?" of 주일's ending is the lone final ㄹ.
  ASSERT_EQ(Numeral("삼주일").back(), '5');
  EXPECT_EQ(ws.SusaMorpResult[1].MI[3].Morpheme[0], HANGUL::Make(1, 2, 9));
}

TEST_F(CheckSusaWordTest, TextShorterThanTheWord) {
  std::vector<JO_CHAR> units;
  ASSERT_TRUE(HangulWordUnits("삼십", &units));
  UWORD count = 7;
  EXPECT_EQ(CheckSusaWord(ws, units.data(), 2, "", ws.SusaMorpResult, &count), 0);
  EXPECT_EQ(count, 0);
  // The text of 삼 alone: the units after it are not read as a numeral.
  const std::string sam = UECONVCODE("삼");
  EXPECT_EQ(CheckSusaWord(ws, units.data(), 2, sam.c_str(), ws.SusaMorpResult, &count), 0);
}

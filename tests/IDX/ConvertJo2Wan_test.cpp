// Johab units to KS X 1001 text and back, with the two ways a syllable
// without a code ends a text and the bounds of both buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IDX/MorpAnal/dict/src/KscTables.h"
#include "IDX/MorpAnal/src/ConvertJo2Wan.h"
#include "support/DicGen.h"
#include "support/MorphemeItems.h"

namespace {

const HANGUL kJamoGiyeok{cnvt_tbl_jaso[0].johab};  // ㄱ
const HANGUL kAsciiA{0x4141};
const HANGUL kNoCode = HangulOfSyllable(U'뷁');  // not among the 2,350

}  // namespace

TEST(ConvertJo2Wan, TextOfUnits) {
  struct Case {
    std::vector<HANGUL> units;
    std::size_t capacity;
    std::string jo2wan;  // UTF-8 of the expected text; "" for 0
    std::string text_form;
  };
  std::vector<HANGUL> mixed = SyllableUnits(U"가");
  mixed.push_back(kJamoGiyeok);
  mixed.push_back(kAsciiA);
  std::vector<HANGUL> gap = SyllableUnits(U"가나");
  gap.insert(gap.begin() + 1, kNoCode);
  const Case cases[] = {
      {SyllableUnits(U"학생들"), 7, "학생들", "학생들"},
      {mixed, 16, "가ㄱA", "가ㄱA"},
      {gap, 16, "", "가"},                     // text form ends at the gap
      {SyllableUnits(U"학생들"), 6, "", "학생"},       // no room for the NUL
      {SyllableUnits(U"학생들"), 4, "", "학"},         // cut after a whole syllable
      {SyllableUnits(U""), 1, "", ""},
  };
  for (const Case& c : cases) {
    char text[64];
    std::fill(std::begin(text), std::end(text), 'x');
    int n = ConvertJo2Wan(c.units.data(), static_cast<int>(c.units.size()), text, c.capacity);
    std::string want = ToEucKr(c.jo2wan);
    EXPECT_EQ(n, static_cast<int>(want.size())) << c.jo2wan;
    EXPECT_EQ(std::string(text), want);
    EXPECT_EQ(text[c.capacity], 'x');  // nothing past the capacity

    unsigned char form[64];
    std::fill(std::begin(form), std::end(form), 'x');
    std::size_t m = JohabTextForm(c.units.data(), static_cast<int>(c.units.size()), form,
                                  c.capacity);
    want = ToEucKr(c.text_form);
    EXPECT_EQ(m, want.size()) << c.text_form;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(form)), want);
    EXPECT_EQ(form[c.capacity], 'x');
  }
}

TEST(ConvertWan2Jo, SyllablesAndJamoOnly) {
  HANGUL units[8];
  std::string word = ToEucKr("학생ㄱ");
  ASSERT_EQ(ConvertWan2Jo(word.c_str(), units, 8), 3);
  EXPECT_EQ(units[0], HangulOfSyllable(U'학'));
  EXPECT_EQ(units[1], HangulOfSyllable(U'생'));
  EXPECT_EQ(units[2], kJamoGiyeok);
  EXPECT_EQ(ConvertWan2Jo("", units, 8), 0);

  const std::string refused[] = {
      ToEucKr("가a"),           // an ASCII letter
      ToEucKr("가") + "\xB0",   // a lone lead byte at the end
      ToEucKr("가學"),          // a Hanja
      ToEucKr("ㄸ"),            // a consonant that closes no syllable
      "\xA1\xA1",               // a symbol
      ToEucKr("가나다"),        // more than the capacity below
  };
  for (const std::string& s : refused) EXPECT_EQ(ConvertWan2Jo(s.c_str(), units, 2), 0) << s;
}

// Output tags of info codes, labels and morphemes, and the text record of a
// morpheme.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "IDX/MorpAnal/src/textforms/ConvertInfo.h"
#include "support/DicGen.h"
#include "support/MorphemeItems.h"

TEST(ConvertInfo, CodesAndLabels) {
  struct CodeCase {
    UWORD code;
    const char* tag;
  };
  const CodeCase codes[] = {{1, "mag"},  {5, "mag"},  {4, "maj"},  {10, "ii"},  {22, "mma"},
                            {33, "ncpa"}, {41, "pnf"}, {50, "paa"}, {51, "pad"}, {52, "pvg"},
                            {71, "pad"}, {76, "paa"}, {77, "unknown"}, {94, "94"},
                            {95, "unknown"}, {0, "unknown"}, {42, "unknown"}};
  for (const CodeCase& c : codes) EXPECT_STREQ(Convert_NumInfo(c.code), c.tag) << c.code;

  struct LabelCase {
    const char* label;
    const char* tag;
  };
  const LabelCase labels[] = {
      {"UNIT", "nbu"},
      {"HADA", "xsm xsv"},
      {"JUBMISA JOSA", "j jx"},
      {"jcs", "jcs"},
      {"J25", "jca jcj jct"},
      {"JUBMISA", "xsn"},
      {"JUBMISA J1", "xsn jcs"},
      {"JUBMISA JN", "xsn jn"},
      {"JUBMISA JN J6", "xsn jn jxc"},
      {"J", ""},
      {"J19", "jcs unknown"},
      {"E35", "ef etm"},
      {"E14", "ecs ecs"},
      {"E", ""},
      {"E7", "unknown"},
      {"X", "unknown"},
      {"", "unknown"},
      {"ncn", "unknown"},  // a tag that is no label of the table
  };
  for (const LabelCase& c : labels) EXPECT_EQ(Convert_StrInfo(c.label), c.tag) << c.label;
}

TEST(ConvertInfo, MorphemeTagAndRecord) {
  EXPECT_EQ(MorphemeTag(CodedMorpheme(U"정보", {32, 39, 36})), "ncn nq nn");
  EXPECT_EQ(MorphemeTag(CodedMorpheme(U"빨리", {1})), "mag");
  EXPECT_EQ(MorphemeTag(LabelledMorpheme(U"들", "JUBMISA")), "xsn");
  EXPECT_EQ(MorphemeTag(LabelledMorpheme(U"가", "\x24")), "nn");  // a one-byte label is a code

  ITF_MORP_ITEM item;
  std::memset(&item, 'x', sizeof item);
  tMORP_ITEM m = LabelledMorpheme(U"학생", "J1234567812345678");
  SetITFMorpheme(item, m);
  EXPECT_EQ(reinterpret_cast<char*>(item.Morpheme), ToEucKr("학생"));
  // 16 tags of 3 letters and a blank: cut to the record's 31 bytes.
  EXPECT_STREQ(item.info, "jcs jca jcm jcv jcj jct jxc jco");
  EXPECT_EQ(std::strlen(item.info), 31u);

  // A syllable KS X 1001 lacks ends the text form.
  m = CodedMorpheme(U"학뷁생", {32});
  SetITFMorpheme(item, m);
  EXPECT_EQ(reinterpret_cast<char*>(item.Morpheme), ToEucKr("학"));
  EXPECT_STREQ(item.info, "ncn");
}

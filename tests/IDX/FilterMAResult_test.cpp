// The text forms of a word's analyses: noun index words, the printed listing
// and the text records, over a ws.MorpResult and numeral analyses set by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "IDX/MorpAnal/src/AnalysisWorkspace.h"
#include "IDX/MorpAnal/src/textforms/FilterMAResult.h"
#include "support/DicGen.h"
#include "support/MorphemeItems.h"

namespace {

// The cases read and set the analysis state of the process's workspace.
AnalysisWorkspace& ws = ProcessWorkspace();

tMORP_ITEM Item(std::u32string_view syllables, std::initializer_list<UBYTE> codes) {
  return CodedMorpheme(syllables, codes);
}
tMORP_ITEM Item(std::u32string_view syllables, const char* label) {
  return LabelledMorpheme(syllables, label);
}

void Set(tMORP_RESULT& r, std::initializer_list<tMORP_ITEM> items) {
  r.nMorp = 0;
  for (const tMORP_ITEM& m : items) r.MI[r.nMorp++] = m;
}

std::string Euc(const char* utf8) { return ToEucKr(utf8); }
std::string Text(const unsigned char* s) { return reinterpret_cast<const char*>(s); }

// The analyses of the cases below: a numeral reading, and three readings of
// which the last ends in a noun after one that did not.
tMORP_RESULT Numerals[1];

void SetAnalyses() {
  Set(Numerals[0], {Item(U"세", "SUSA"), Item(U"개", "UNIT"), Item(U"를", "J7")});
  Set(ws.MorpResult[0], {Item(U"학생", {32}), Item(U"들", "JUBMISA"), Item(U"책", {32, 39})});
  Set(ws.MorpResult[1], {Item(U"학생", {32}), Item(U"책", {32}), Item(U"을", "J7")});
  Set(ws.MorpResult[2], {Item(U"사과", {32})});
  ws.MorpResult_Index = 3;
}

}  // namespace

TEST(FilterIndexWord, DistinctSortedNouns) {
  SetAnalyses();
  static INDEX_WORD index;
  ASSERT_EQ(FilterIndexWord(ws, &index, Numerals, 1), 1);
  // 책 is at byte 6 of the first reading and 4 of the second: the first
  // candidate's offset stays. 사과 ends a reading after one that did not.
  ASSERT_EQ(index.nIndex, 3);
  EXPECT_EQ(Text(index.IDX[0].str), Euc("세개"));
  EXPECT_EQ(index.IDX[0].loc, 0);
  EXPECT_EQ(Text(index.IDX[1].str), Euc("책"));
  EXPECT_EQ(index.IDX[1].loc, 6);
  EXPECT_EQ(Text(index.IDX[2].str), Euc("학생"));
  EXPECT_EQ(index.IDX[2].loc, 0);

  ws.MorpResult_Index = 0;
  EXPECT_EQ(FilterIndexWord(ws, &index, Numerals, 0), 0);
  EXPECT_EQ(index.nIndex, 0);
}

TEST(FilterMAResult, TextRecordsAndListing) {
  SetAnalyses();
  static ITF_MA_RESULT ma;
  FilterMAResult(ws, &ma, Numerals, 1);
  ASSERT_EQ(ma.MARes_num, 3);
  ASSERT_EQ(ma.IMR[0].nMorp, 6);  // the numeral reading, then the analysis
  EXPECT_EQ(Text(ma.IMR[0].MI[0].Morpheme), Euc("세"));
  EXPECT_STREQ(ma.IMR[0].MI[0].info, "nn");
  EXPECT_STREQ(ma.IMR[0].MI[2].info, "jco");
  EXPECT_STREQ(ma.IMR[0].MI[4].info, "xsn");
  EXPECT_STREQ(ma.IMR[0].MI[5].info, "ncn nq");

  Add_MorpResult(ws, &ma);
  ASSERT_EQ(ma.MARes_num, 6);
  EXPECT_EQ(ma.IMR[5].nMorp, 1);
  EXPECT_EQ(Text(ma.IMR[5].MI[0].Morpheme), Euc("사과"));
  for (int i = 0; i < 6; ++i) Add_MorpResult(ws, &ma);
  EXPECT_EQ(ma.MARes_num, 20);  // the record's capacity

  // Without analyses the numeral readings stand alone.
  ws.MorpResult_Index = 0;
  FilterMAResult(ws, &ma, Numerals, 1);
  EXPECT_EQ(ma.MARes_num, 1);
  EXPECT_EQ(ma.IMR[0].nMorp, 3);

  ws.MorpResult_Index = 2;
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  ReGenMAResult(ws, 1, f, Numerals, 1);
  std::rewind(f);
  char buf[512] = {};
  std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  const std::string numeral = Euc("세") + "(SUSA) " + Euc("개") + "(UNIT) " + Euc("를") + "(J7) ";
  EXPECT_EQ(std::string(buf, n), "\t" + numeral + Euc("학생") + "(32) " + Euc("들") +
                                     "(JUBMISA) " + Euc("책") + "(32 39) \t" + numeral +
                                     Euc("학생") + "(32) " + Euc("책") + "(32) " + Euc("을") +
                                     "(J7) \n");
}

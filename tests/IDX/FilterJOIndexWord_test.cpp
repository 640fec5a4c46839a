// The driver's word check, the copies of text analyses into MorpResult and
// the index-word selection over hand-filled analyses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "IDX/MorpAnal/src/AnalysisWorkspace.h"
#include "IDX/MorpAnal/src/MorpAnal.h"
#include "support/AnalysisFormat.h"
#include "support/DicGen.h"

namespace {

// The cases read and set the analysis state of the process's workspace.
AnalysisWorkspace& ws = ProcessWorkspace();

// A failed conversion is recorded as a test failure, but the function still returns the units it
// has, so the calling case goes on.
std::vector<JO_CHAR> U(const std::string& utf8) {
  std::vector<JO_CHAR> units;
  EXPECT_TRUE(HangulWordUnits(utf8, &units)) << utf8;
  return units;
}

// A morpheme "TEXT" with dictionary codes, or "TEXT/LABEL".
struct M {
  // Codes take precedence: Fill writes them over whatever the label left in the item.
  M(std::string t, std::vector<int> c, std::string l = "")
      : text(std::move(t)), codes(std::move(c)), label(std::move(l)) {}
  std::string text;
  std::vector<int> codes;
  std::string label;
};

// Both counts restart from zero, so analyses left by an earlier case do not show. The function
// returns void because ASSERT_TRUE can only be used in such functions, and a failed assertion ends
// only this fill.
void Fill(tMORP_RESULT* results, UWORD* count, const std::vector<std::vector<M>>& analyses) {
  *count = 0;
  for (const auto& analysis : analyses) {
    tMORP_RESULT& r = results[(*count)++];
    r.nMorp = 0;
    for (const M& m : analysis) {
      tMORP_ITEM& item = r.MI[r.nMorp++];
      std::vector<JO_CHAR> u = U(m.text);
      ASSERT_TRUE(SetMorpheme(item, u.data(), static_cast<int>(u.size()), m.label.c_str()));
      if (!m.codes.empty()) {
        // ninfo counts the codes without the closing zero, so {32, 39} would give ninfo 2 and the
        // bytes 32, 39, 0.
        item.ninfo = static_cast<UWORD>(m.codes.size());
        for (std::size_t c = 0; c < m.codes.size(); ++c) item.info[c] = static_cast<UBYTE>(m.codes[c]);
        item.info[m.codes.size()] = 0;
      }
    }
  }
}

// Runs one selection on the shared workspace. Both analysis sets are replaced on each call, so
// leaving out the numerals also clears those of the call before.
std::string Select(const std::vector<std::vector<M>>& analyses,
                   const std::vector<std::vector<M>>& numerals = {}) {
  Fill(ws.MorpResult, &ws.MorpResult_Index, analyses);
  Fill(ws.SusaMorpResult, &ws.SusaMorpResult_Index, numerals);
  static JO_INDEX_WORD index;
  EXPECT_EQ(FilterJOIndexWord(ws, &index), 1);
  return IndexEntries(index);
}

// Text morpheme records (tUADMORP_ITEM, ITF_MORP_ITEM): EUC-KR text, and
// the class letter or the tag.
template <class Item, class Tag>
void SetText(Item& item, const std::string& utf8, Tag tag) {
  const std::string euc = ToEucKr(utf8);
  // The strict comparison leaves room for the NUL that the copy below takes along.
  ASSERT_LT(euc.size(), sizeof item.Morpheme) << utf8;
  std::memcpy(item.Morpheme, euc.c_str(), euc.size() + 1);
  if constexpr (std::is_same_v<Tag, char>) {
    item.info = static_cast<UBYTE>(tag);
  } else {
    std::memset(item.info, 0, sizeof item.info);
    // The copy is capped at the field's size and brings no NUL. A shorter tag is ended by the
    // zeros set above, while one that fills the field has no terminator.
    std::memcpy(item.info, tag, std::min(std::strlen(tag), sizeof item.info));
  }
}

}  // namespace

TEST(CheckJohabStr, RefusesEveryIncompleteUnit) {
  const HANGUL ga = HANGUL::Make(2, 3, 1);
  struct Case {
    HANGUL unit;
    int ok;
  };
  // The valid units mark the ends of what is accepted, and the refused vowels 8, 9, 16, 17, 24 and
  // 25 are the gaps in the Johab vowel numbering.
  const Case cases[] = {
      {ga, 1},
      {HANGUL::Make(20, 29, 29), 1},
      {HANGUL::Make(2, 8, 1), 0},  {HANGUL::Make(2, 9, 1), 0},
      {HANGUL::Make(2, 16, 1), 0}, {HANGUL::Make(2, 17, 1), 0},
      {HANGUL::Make(2, 24, 1), 0}, {HANGUL::Make(2, 25, 1), 0},
      {HANGUL::Make(2, 3, 18), 0},  // final 18 is no consonant
      {HANGUL::Make(1, 3, 1), 0},   // initial fill
      {HANGUL::Make(2, 2, 1), 0},   // vowel fill
      {HANGUL::Make(21, 3, 1), 0},
      {HANGUL::Make(2, 3, 0), 0},
      {HANGUL{static_cast<std::uint16_t>(ga.j_code & 0x7FFF)}, 0},  // bit 15 clear
  };
  for (const Case& c : cases) {
    // The tested unit stands between two good ones, so a check that looked only at the first or
    // last unit would not pass.
    JO_CHAR word[3] = {ga, c.unit, ga};
    EXPECT_EQ(CheckJohabStr(word, 3), c.ok) << std::hex << c.unit.j_code;
  }
  // 40 units are analysed, 41 refused.
  std::vector<JO_CHAR> long_word(41, ga);
  static JO_INDEX_WORD index;
  EXPECT_EQ(GetIndexFromOneWord(long_word.data(), 41, &index, 0), 0);
  EXPECT_EQ(GetIndexFromOneWord(long_word.data(), 0, &index, 0), 0);
}

TEST(CopyTextAnalyses, UserDictionaryAnswers) {
  static tUADMORP_RESULT answers[2];
  answers[0].nMorp = 2;
  SetText(answers[0].MI[0], "학교", 'N');
  SetText(answers[0].MI[1], "들", 'X');
  answers[1].nMorp = 1;
  SetText(answers[1].MI[0], "책", 'N');
  // A stale count: the copy must start again from 0 and not append after seven analyses.
  ws.MorpResult_Index = 7;
  ASSERT_EQ(CopyUserAnsDicResultToMorpResult(ws, answers, 2), 1);
  EXPECT_EQ(Readings(ws.MorpResult, ws.MorpResult_Index), "학교/ncn+들/nuk ; 책/ncn");

  // A text that has no Johab form (Hanja) leaves no analysis at all.
  SetText(answers[1].MI[0], "韓", 'N');
  // The first answer converts and the second fails, so the count of 0 shows that analyses already
  // copied are given up too.
  EXPECT_EQ(CopyUserAnsDicResultToMorpResult(ws, answers, 2), 0);
  EXPECT_EQ(ws.MorpResult_Index, 0);
}

TEST(CopyTextAnalyses, TextResultsKeepTheirTags) {
  static ITF_MA_RESULT ma;
  ma.MARes_num = 2;
  ma.IMR[0].nMorp = 2;
  SetText(ma.IMR[0].MI[0], "학교", "ncn");
  SetText(ma.IMR[0].MI[1], "를", "jco");
  ma.IMR[1].nMorp = 1;
  // A tag that fills its field has no NUL: it is read to the field's end.
  const std::string full(sizeof ma.IMR[1].MI[0].info, 'x');
  SetText(ma.IMR[1].MI[0], "학교를", full.c_str());
  ASSERT_EQ(CopyITFMAResultToMorpResult(ws, ma), 1);
  EXPECT_EQ(Readings(ws.MorpResult, ws.MorpResult_Index), "학교/ncn+를/jco ; 학교를/" + full);

  // A count beyond the record's 20 analyses copies the 20 it holds.
  for (int i = 0; i < 20; ++i) {
    ma.IMR[i].nMorp = 1;
    SetText(ma.IMR[i].MI[0], "책", "ncn");
  }
  ma.MARes_num = 500;
  ASSERT_EQ(CopyITFMAResultToMorpResult(ws, ma), 1);
  EXPECT_EQ(ws.MorpResult_Index, 20);

  // Only the last of the 20 analyses fails here, and still none of them is kept.
  SetText(ma.IMR[19].MI[0], "韓", "ncn");
  EXPECT_EQ(CopyITFMAResultToMorpResult(ws, ma), 0);
  EXPECT_EQ(ws.MorpResult_Index, 0);
}

TEST(FilterJOIndexWord, ReadingsPathsAndMergedCompounds) {
  struct Case {
    const char* what;
    std::vector<std::vector<M>> analyses;
    // The expected entries in output order, as word/path number. The number 100 marks a compound
    // merged from neighbouring index words.
    const char* entries;
  };
  // A three-syllable noun with code 93 gives the whole word, a 1+2 split and a 2+1 split on three
  // paths. Label 90 gives the whole word and the 1+2 split, 91 the whole word and the 2+1 split,
  // so the two together use paths 1 to 4. In the 국제연합 case path 2 loses its entry but its number
  // stays used, so the last reading gets 3.
  const Case cases[] = {
      {"two nouns and their merge", {{{"학생", {32}}, {"들", {}, "JUBMISA"}, {"이", {}, "J1"}},
                                     {{"학교", {32}}, {"생활", {33}}}},
       "학생/1 학교/2 생활/2 학교생활/100"},
      {"code 93: three paths", {{{"정보망", {93}}, {"이", {}, "J1"}}},
       "정보망/1 정/2 보망/2 정보/3 망/3"},
      {"90 and 91 labels", {{{"정보망", {}, "90"}}, {{"정보망", {}, "91"}}},
       "정보망/1 정/2 보망/2 정보망/3 정보/4 망/4"},
      {"a repeated analysis uses no path",
       {{{"학생", {32}}}, {{"학생", {32}}, {"이", {}, "J1"}}, {{"학교", {32}}}},
       "학생/1 학교/2"},
      {"no index morpheme, no path", {{{"가", {52}}, {"아", {}, "E13"}}, {{"책", {32}}}},
       "책/1"},
      {"a repeated merge is dropped",
       {{{"학", {32}}, {"생들", {}, "nuk"}}, {{"학생", {32}}, {"들", {}, "nuk"}}},
       "학/1 생들/1 학생들/100 학생/2 들/2"},
      {"a repeat dropped: the reading before loses a last entry merged earlier",
       {{{"국제", {32}}, {"연합", {32}}},
        {{"국제연합", {32}}, {"군", {}, "jn"}},
        {{"국제", {32}}, {"연합", {32}}},
        {{"국제연합군", {32}}}},
       "국제/1 연합/1 국제연합/100 국제연합군/3"},
      {"labels longer than 3 are never index words",
       {{{"학생", {}, "xsn jn"}, {"과", {}, "JUBMISA JN"}, {"책", {}, "xp"}, {"새", {}, "nuk"}}},
       "책/1 새/1 책새/100"},
  };
  for (const Case& c : cases) EXPECT_EQ(Select(c.analyses), c.entries) << c.what;
}

TEST(FilterJOIndexWord, NumeralReadingsComeFirst) {
  // The numeral readings take paths 1 and 2, with 세개 merged from the first, and the ordinary
  // analysis follows on path 3. The particle 를 gives no entry.
  EXPECT_EQ(Select({{{"개", {32}}}},
                   {{{"세", {}, "SUSA"}, {"개", {}, "UNIT"}, {"를", {}, "J7"}},
                    {{"세", {}, "SUSA"}}}),
            "세/1 개/1 세개/100 세/2 개/3");
}

TEST(FilterJOIndexWord, LengthMessagesForSplitsOfOtherLengths) {
  struct Case {
    int code;
    const char* printed;
  };
  // These codes split three syllables, and 정보 has two. Each split tried prints its own message
  // without a newline, so 93 prints two, and the noun stays whole on path 1.
  const Case cases[] = {
      {90, "(90)JUBDU_MI_N length error: length is limited 3"},
      {91, "(91)JUBDU_MI_N length error: length is limited 3"},
      {93, "(93_1)JUBDU_MI_N length error: length is limited 3"
           "(93_2)JUBDU_MI_N length error: length is limited 3"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    std::string entries = Select({{{"정보", {c.code}}}});
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_EQ(entries, "정보/1");
  }
}

TEST(FilterJOIndexWord, SixSplitNounsStayWithinEveryCapacity) {
  // 3^6 = 729 readings: the columns stop at 100, the paths before 100 and
  // the entries at what nIndex counts.
  std::vector<M> six;
  for (const char* noun : {"가나다", "라마바", "사아자", "차카타", "파하가", "나다라"})
    six.push_back({noun, {93}});
  Fill(ws.MorpResult, &ws.MorpResult_Index, {six, six});
  // This case fills the workspace without Select, so it has to clear the numeral readings itself.
  ws.SusaMorpResult_Index = 0;
  static JO_INDEX_WORD index;
  ASSERT_EQ(FilterJOIndexWord(ws, &index), 1);
  EXPECT_EQ(index.nIndex, 255);
  int last_path = 0;
  for (int k = 0; k < index.nIndex; ++k) {
    // Merged compounds carry 100 in the cases above, so this also shows that none is among the 255
    // entries.
    EXPECT_LT(index.IDX[k].loc, 100);
    last_path = std::max<int>(last_path, index.IDX[k].loc);
  }
  // A path holds at most 12 words, six nouns of two parts each. Since 21 * 12 = 252, the 255
  // entries need at least 22 paths.
  EXPECT_GT(last_path, 20);
  for (int p = 0; p < 6; ++p) EXPECT_LE(ws.curloc_eIDX[p].nCOLUMN, 100);
}

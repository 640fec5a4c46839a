// How the by-analysis methods turn an analysis into terms: path numbers as
// kinds, 100 for a merged compound, numbering per path, the word itself as
// 7777 and a lone stop word dropped, over hand-made analysis results.
#include "IDX/IDX.2001/IDX_AnalysedTerms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "IDX/IDX.2001/IDX_UTF.h"
#include "IDX/IDX.2001/Johab.h"
#include "IDX/IDX.2001/StopWordSet.h"

namespace {

struct Item {
  std::string text;
  int loc;
};

// Packs the items into one record in the order given. The item count is not checked against IDX,
// so a case's list must fit the array.
std::unique_ptr<JO_INDEX_WORD> Analysis(const std::vector<Item>& items) {
  auto index = std::make_unique<JO_INDEX_WORD>();
  for (const Item& item : items) {
    JO_INDEX_ITEM& out = index->IDX[index->nIndex++];
    UTF32 cps[kMaxIndexUnits];
    int n = 0;
    // An empty text leaves n at 0, which gives an item without units; some cases rely on that.
    IDX_UTF8toUTF32(item.text.c_str(), cps, &n, kMaxIndexUnits);
    for (int i = 0; i < n; ++i) out.str[i] = JO_CHAR{ucs2_to_johab(cps[i])};
    out.str_len = static_cast<UBYTE>(n);
    out.loc = static_cast<UBYTE>(item.loc);
  }
  return index;
}

struct Result {
  std::vector<std::string> terms;
  std::uint32_t next_word;
};

// Each term comes back as text/psgNum/wordNum, for example 정보/1/5. `word` is a by-value copy that
// the call advances through its pointer, so its final value becomes next_word.
Result Terms(const std::vector<Item>& items, const std::string& token, bool hangul,
             std::uint32_t word) {
  std::vector<POSTINFO> posts(64);
  TermWriter out(posts.data(), posts.size());
  // The temporary analysis lives until this whole statement ends, so the reference stays valid
  // during the call.
  IDX_AnalysedTerms(out, *Analysis(items), token, hangul, &word);
  Result r{{}, word};
  for (int i = 0; i < out.count(); ++i) {
    // The key is cut by keyLen, so no terminator is needed.
    r.terms.push_back(std::string(posts[i].key, posts[i].keyLen) + "/" +
                      std::to_string(posts[i].psgNum) + "/" +
                      std::to_string(posts[i].wordNum));
  }
  return r;
}

TEST(AnalysedTerms, PathsCompoundsAndTheWordItself) {
  InitStopWordSet();
  // The lone stop word cases depend on both entries: 학생들 is dropped when alone, while the single
  // syllable 생 stays.
  ASSERT_EQ(RegisterStopWordSet("생 학생들", "sw"), 1);
  ASSERT_EQ(ActivateStopWordSet("sw"), 1);
  // Numbering starts at 5 in each case. next_word is 5 plus the length of the longest path, and at
  // least 6: 정보 and 통신망 take 5 and 6, giving 7. The empty item in path 2 uses no number.
  struct Case {
    const char* name;
    std::vector<Item> items;
    std::string token;
    bool hangul;
    std::vector<std::string> terms;
    std::uint32_t next_word;
  } cases[] = {
      {"each path starts again at the word's number",
       {{"정보", 1}, {"통신망", 1}, {"정보통신", 2}, {"망", 2}, {"", 2}},
       "정보통신망", true,
       {"정보/1/5", "통신망/1/6", "정보통신/2/5", "망/2/6", "정보통신망/7777/5"}, 7},
      {"a merged compound that is the word",
       {{"학교", 1}, {"생활", 1}, {"학교생활", 100}},
       "학교생활", true, {"학교/1/5", "생활/1/6", "학교생활/100/5"}, 7},
      {"the word read whole", {{"뷁", 1}}, "뷁", true, {"뷁/1/5"}, 6},
      {"a lone stop word goes, the word stays",
       {{"학생들", 1}}, "학생들이", true, {"학생들이/7777/5"}, 6},
      {"a lone stop syllable stays", {{"생", 1}}, "생", true, {"생/1/5"}, 6},
      {"a stop word beside others stays",
       {{"학생들", 1}, {"이", 1}}, "학생들이", true,
       {"학생들/1/5", "이/1/6", "학생들이/7777/5"}, 7},
      {"Hanja read as Hangul add no 7777",
       {{"한국", 1}}, "", false, {"한국/1/5"}, 6},
      {"no item with units", {{"", 1}}, "가", true, {"가/7777/5"}, 6},
  };
  for (const Case& c : cases) {
    const Result r = Terms(c.items, c.token, c.hangul, 5);
    EXPECT_EQ(r.terms, c.terms) << c.name;
    EXPECT_EQ(r.next_word, c.next_word) << c.name;
  }
  CloseStopWordSet();
}

// Three items meet room for two: 가 and 나 are written, 다 finds no place, and the call answers false
// with the count still at 2.
TEST(AnalysedTerms, StopsAtTheEndOfTheArray) {
  std::vector<POSTINFO> posts(2);
  TermWriter out(posts.data(), posts.size());
  std::uint32_t word = 0;
  EXPECT_FALSE(IDX_AnalysedTerms(
      out, *Analysis({{"가", 1}, {"나", 1}, {"다", 1}}), "가나다", true, &word));
  EXPECT_EQ(out.count(), 2);
}

}  // namespace

/*
 * Drives IDX_MainProc, its capped form, the pair step and the start and close calls on result
 * arrays filled beforehand with a known byte pattern. A test passes a request code, a text and
 * options, then compares the returned count with the entries written and checks that the entry
 * behind them still holds the pattern. Some tests read process-wide variables that a request sets
 * from its options, or stop-word sets that outlive a call, so the order of calls inside those
 * tests matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "IDX/IDX.2001/IDX.h"
#include "IDX/IDX.2001/IDX_AddIndexBigram.h"
#include "IDX/IDX.2001/IDX_Options.h"
#include "IDX/IDX.2001/StopWordSet.h"

namespace {

// Value-initialisation leaves the pointers null and the numbers zero, so a test sets just the
// options it depends on.
STRUCT_OPTION_IDX NoOptions() {
  STRUCT_OPTION_IDX opt{};
  return opt;
}

// Result arrays start with a recognisable filler, so a test sees what a
// request wrote and what it left alone.
std::vector<POSTINFO> Posts(std::size_t n) {
  POSTINFO filler;
  // An entry nobody wrote then has a keyLen of 0x5A5A5A5A, the value the tests look for behind the
  // last entry.
  std::memset(&filler, 0x5A, sizeof filler);
  return std::vector<POSTINFO>(n, filler);
}

// Goes by keyLen because a key that fills its 256 bytes has no room for a terminator.
std::string Key(const POSTINFO& p) { return std::string(p.key, p.keyLen); }

// A text of 256 bytes still fits one entry, but 512 bytes give three, the last one empty. A text
// in one piece has word number 1, while the pieces of a longer text count from 0.
TEST(Request130, CutsTheConvertedTextInto256BytePieces) {
  struct Case {
    std::size_t length;
    std::vector<std::uint32_t> key_lengths;
    std::vector<std::uint32_t> word_numbers;
  } cases[] = {
      {0, {0}, {1}},
      {255, {255}, {1}},
      {256, {256}, {1}},
      {257, {256, 1}, {0, 1}},
      {512, {256, 256, 0}, {0, 1, 2}},
      {600, {256, 256, 88}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string text(c.length, 'a');
    auto posts = Posts(8);
    const int n = IDX_MainProc(IDX_REQ_HANJA_TO_HANGUL, text.data(),
                               posts.data(), 1, NoOptions());
    ASSERT_EQ(n, static_cast<int>(c.key_lengths.size()));
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(posts[i].keyLen, c.key_lengths[i]);
      EXPECT_EQ(posts[i].wordNum, c.word_numbers[i]);
      EXPECT_EQ(posts[i].psgNum, 0u);
      if (posts[i].keyLen < kPostKeyBytes) {
        EXPECT_EQ(posts[i].key[posts[i].keyLen], '\0');
      }
    }
    EXPECT_EQ(posts[n].keyLen, 0x5A5A5A5Au);  // nothing past the entries
  }
}

TEST(Request130, ReadsHanjaAsHangul) {
  std::string text = "學校 ABC 한글";
  auto posts = Posts(2);
  ASSERT_EQ(IDX_MainProc(IDX_REQ_HANJA_TO_HANGUL, text.data(), posts.data(),
                         1, NoOptions()),
            1);
  EXPECT_EQ(Key(posts[0]), "학교 ABC 한글");
  // Comparing as a C string as well shows that a terminator follows the key, which keyLen does not
  // count.
  EXPECT_STREQ(posts[0].key, "학교 ABC 한글");
  EXPECT_EQ(text, "學校 ABC 한글");  // the caller's text is not changed
}

TEST(Request130, LongTextStaysInsideTheCallersEntries) {
  std::string text;
  while (text.size() < 100 * 1024) text += "漢字";
  // The loop stops at 102,402 bytes, the first multiple of six that reaches 102,400. That makes
  // 400 full pieces and one of 2 bytes, 401 entries.
  const std::size_t need = text.size() / 256 + 1;

  auto all = Posts(need + 1);
  ASSERT_EQ(IDX_MainProc(IDX_REQ_HANJA_TO_HANGUL, text.data(), all.data(), 1,
                         NoOptions()),
            static_cast<int>(need));
  std::string joined;
  // Pieces are cut by bytes, and 256 is no multiple of three, so a cut can fall inside a
  // character. Only the joined text is sure to be whole UTF-8.
  for (std::size_t i = 0; i < need; ++i) joined += Key(all[i]);
  std::string expected;
  while (expected.size() < text.size()) expected += "한자";
  EXPECT_EQ(joined, expected);

  // The server's sort path holds two entries.
  auto two = Posts(3);
  EXPECT_EQ(IDX_MainProcCapped(IDX_REQ_HANJA_TO_HANGUL, text.data(),
                               two.data(), 2, 1, NoOptions()),
            2);
  EXPECT_EQ(Key(two[1]), expected.substr(256, 256));
  EXPECT_EQ(two[2].keyLen, 0x5A5A5A5Au);
}

// The return value 0 alone would not show a stray write, so the first entry is checked for its
// filler too.
TEST(MainProc, CodesOutsideTheTableWriteNothing) {
  for (unsigned code : {0u, 100u, 101u, 108u, 111u, 114u, 119u, 129u, 131u,
                        200u, 205u, 255u}) {
    std::string text = "學校";
    auto posts = Posts(1);
    EXPECT_EQ(IDX_MainProc(static_cast<unsigned char>(code), text.data(),
                           posts.data(), 1, NoOptions()),
              0)
        << code;
    EXPECT_EQ(posts[0].keyLen, 0x5A5A5A5Au) << code;
  }
}

// Each call sets the process-wide option variables anew, and the checks read them right after it.
// One option block asks for everything, so a null or zero shows what that request does not take:
// by token drops the ranges, by character and as-is drop the delimiters.
TEST(MainProc, DelimitersAndRangesOnlyForTheirRequests) {
  char delimiters[] = ",;";
  char deletions[] = "-";
  STRUCT_OPTION_IDX opt = NoOptions();
  opt.dels = delimiters;
  opt.dCode = deletions;
  opt.hj_hg = 1;
  opt.idx_bigram = 1;
  opt.off_num = 2;
  std::string text = "x";
  auto posts = Posts(4);

  IDX_MainProc(IDX_REQ_BY_TOKEN, text.data(), posts.data(), 7, opt);
  EXPECT_EQ(dels, delimiters);
  EXPECT_EQ(off_num, 0);
  EXPECT_EQ(idx_offsets, nullptr);
  EXPECT_EQ(StartWordNum, 7);
  EXPECT_EQ(HanjaFlag, 1);
  EXPECT_EQ(IdxBigram, 1);

  IDX_MainProc(IDX_REQ_BY_CHAR, text.data(), posts.data(), 1, opt);
  EXPECT_EQ(dels, nullptr);
  EXPECT_EQ(dCode, deletions);

  IDX_MainProc(IDX_REQ_AS_IS, text.data(), posts.data(), 1, opt);
  EXPECT_EQ(dels, nullptr);
  EXPECT_EQ(off_num, 2);
  EXPECT_NE(idx_offsets, nullptr);

  // More ranges than the ten slots hold are not believed.
  opt.off_num = 50;
  IDX_MainProc(IDX_REQ_AS_IS, text.data(), posts.data(), 1, opt);
  EXPECT_EQ(off_num, kMaxIndexOffsets);
}

// Builds an entry as an index method would leave it, with the kind in psgNum. The key must fit the
// key field, as its length is not checked here.
POSTINFO Term(const std::string& key, std::uint32_t word, std::uint32_t kind) {
  POSTINFO p{};
  std::memcpy(p.key, key.data(), key.size());
  p.keyLen = static_cast<std::uint32_t>(key.size());
  p.wordNum = word;
  p.psgNum = kind;
  return p;
}

struct PairTerm {
  std::string key;
  std::uint32_t word, kind;
};

// A pair needs word numbers one apart and kinds that go together: 0 pairs with 0 and with 1000 on
// either side, 1 does not pair with 2. The new entry takes the first term's word number and the
// bitwise complement of the second term's kind, so kind 0 gives 0xFFFFFFFF. The length limit
// counts the joining sign: 200 + 1 + 55 = 256 fits, 200 + 1 + 56 does not.
TEST(PairStep, AdjacentWordsOfCompatibleKinds) {
  const std::string a200(200, 'a'), b55(55, 'b'), b56(56, 'b');
  struct Case {
    const char* name;
    std::vector<PairTerm> terms;
    std::vector<PairTerm> pairs;
  } cases[] = {
      {"words 3 and 4 of kind 0", {{"x", 3, 0}, {"y", 4, 0}},
       {{"x^y", 3, 0xFFFFFFFF}}},
      {"a word and the Hanja reading of the next",
       {{"x", 3, 0}, {"y", 4, 1000}}, {{"x^y", 3, ~1000u}}},
      {"a Hanja reading and the next word", {{"x", 3, 1000}, {"y", 4, 0}},
       {{"x^y", 3, 0xFFFFFFFF}}},
      {"words 3 and 5", {{"x", 3, 0}, {"y", 5, 0}}, {}},
      {"kinds 1 and 2", {{"x", 3, 1}, {"y", 4, 2}}, {}},
      {"a single term", {{"x", 3, 0}}, {}},
      {"a run of three words",
       {{"p", 1, 0}, {"q", 2, 0}, {"r", 3, 0}},
       {{"p^q", 1, 0xFFFFFFFF}, {"q^r", 2, 0xFFFFFFFF}}},
      {"a word with two readings before the next",
       {{"h", 1, 0}, {"k", 1, 1000}, {"n", 2, 0}},
       {{"h^n", 1, 0xFFFFFFFF}, {"k^n", 1, 0xFFFFFFFF}}},
      {"a joined key of exactly 256 bytes",
       {{a200, 1, 0}, {b55, 2, 0}},
       {{a200 + "^" + b55, 1, 0xFFFFFFFF}}},
      {"a joined key of 257 bytes is not formed",
       {{a200, 1, 0}, {b56, 2, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The spare entries are room for the pairs, which are appended behind the terms in the same
    // array.
    auto posts = Posts(c.terms.size() + 4);
    for (std::size_t i = 0; i < c.terms.size(); ++i) {
      posts[i] = Term(c.terms[i].key, c.terms[i].word, c.terms[i].kind);
    }
    const int n =
        IDX_AddIndexBigram(posts.data(), static_cast<int>(c.terms.size()));
    ASSERT_EQ(n, static_cast<int>(c.terms.size() + c.pairs.size()));
    for (std::size_t i = 0; i < c.pairs.size(); ++i) {
      const POSTINFO& p = posts[c.terms.size() + i];
      EXPECT_EQ(Key(p), c.pairs[i].key);
      EXPECT_EQ(p.wordNum, c.pairs[i].word);
      EXPECT_EQ(p.psgNum, c.pairs[i].kind);
    }
  }
}

// Three terms in an array of four leave room for p^q; q^r would be the fifth entry and is dropped.
TEST(PairStep, StopsAtTheArraysEnd) {
  auto posts = Posts(4);
  posts[0] = Term("p", 1, 0);
  posts[1] = Term("q", 2, 0);
  posts[2] = Term("r", 3, 0);
  EXPECT_EQ(IDX_AddIndexBigram(posts.data(), 3, 4), 4);
  EXPECT_EQ(Key(posts[3]), "p^q");
}

TEST(InitIDX, OverlongRootIsRefused) {
  const std::string root(1100, 'r');
  EXPECT_EQ(IDX_InitIDX(root.c_str()), kIdxNotInitialized);
}

// The sets are filled again before the close, because the failed start has already emptied them
// and the close would otherwise have nothing to show.
TEST(StopWordRequests, StartAndCloseEmptyTheSets) {
  const char* words[] = {"the"};
  const char* names[] = {"news"};
  ASSERT_EQ(RegisterSWSet("news", words, 1), 1);
  ASSERT_EQ(ActivateSWSet(names, 1), 1);
  ASSERT_EQ(IDX_FindStopWord("the"), 1);
  // The sets are emptied before anything else, even when the start fails.
  EXPECT_EQ(IDX_InitIDX(std::string(1100, 'r').c_str()), kIdxNotInitialized);
  EXPECT_EQ(IDX_FindStopWord("the"), 0);
  std::string ids;
  EXPECT_EQ(GetStopWordSetIDs(&ids), 0);

  ASSERT_EQ(RegisterSWSet("news", words, 1), 1);
  EXPECT_EQ(IDX_CloseIDX(), 0);
  EXPECT_EQ(GetStopWordSetIDs(&ids), 0);

  char name[] = "unknown";
  auto posts = Posts(1);
  EXPECT_EQ(IDX_MainProc(IDX_REQ_ACTIVATE_STOPWORDS, name, posts.data(), 1,
                         NoOptions()),
            0);
  // Deactivating returns 1 even for a name that was never registered, unlike activating.
  EXPECT_EQ(IDX_MainProc(IDX_REQ_DEACTIVATE_STOPWORDS, name, posts.data(), 1,
                         NoOptions()),
            1);
  EXPECT_EQ(posts[0].keyLen, 0x5A5A5A5Au);
}

}  // namespace

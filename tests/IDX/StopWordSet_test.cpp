/*
 * Checks how stop-word sets are registered, activated, searched and discarded, both through
 * request blocks given to IDX_MainProc and through direct calls. A set is stored in a slot of a
 * table shared by the process, and a separate list of active slots decides which sets a lookup
 * searches. A word is therefore found only after its set was registered and then activated. The
 * fixture starts the table before each of its tests and closes it afterwards, so slot numbers are
 * predictable.
 */
#include "IDX/IDX.2001/StopWordSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IDX/IDX.2001/IDX.h"

namespace {

// A stop-word command block: the name in a 256-byte field, then the word
// list text.
std::string Block(const std::string& name, const std::string& words = "") {
  // Padding with NUL ends a short name inside its field. A name of 256 bytes fills the field, and
  // the word list follows it with nothing in between.
  std::string block = name;
  block.resize(256, '\0');
  block += words;
  return block;
}

// The block is taken by value because the request wants writable text. The single result entry is
// there to satisfy the call.
int Request(unsigned char req, std::string block) {
  POSTINFO post{};
  STRUCT_OPTION_IDX opt{};
  return IDX_MainProc(req, block.data(), &post, 1, opt);
}

int Register(const std::string& name, const std::string& words) {
  return Request(IDX_REQ_REGISTER_STOPWORDS, Block(name, words));
}
int Discard(const std::string& name) {
  return Request(IDX_REQ_DISCARD_STOPWORDS, Block(name));
}
int Activate(const std::string& name) {
  return Request(IDX_REQ_ACTIVATE_STOPWORDS, Block(name));
}

class StopWords : public ::testing::Test {
 protected:
  void SetUp() override { InitStopWordSet(); }
  void TearDown() override { CloseStopWordSet(); }

  // The set news (a, of, the), registered and active.
  static void NewsActive() {
    // ASSERT returns without a value, so a helper that uses it has to be void.
    ASSERT_EQ(Register("news", "a of the"), 1);
    ASSERT_EQ(Activate("news"), 1);
    ASSERT_EQ(IDX_FindStopWord("the"), 1);
  }
};

// Lookups match whole words: neither the longer "them" nor the shorter "th" is found by way of
// "the". Deactivating ignores the name in its block.
TEST_F(StopWords, ActiveSetDropsItsWords) {
  EXPECT_EQ(Register("news", "a\nof\nthe\n"), 1);
  EXPECT_EQ(IDX_FindStopWord("the"), 0);  // registered is not active
  EXPECT_EQ(Activate("news"), 1);
  EXPECT_EQ(IDX_FindStopWord("the"), 1);
  EXPECT_EQ(IDX_FindStopWord("a"), 1);
  EXPECT_EQ(IDX_FindStopWord("of"), 1);
  EXPECT_EQ(IDX_FindStopWord("them"), 0);
  EXPECT_EQ(IDX_FindStopWord("th"), 0);
  EXPECT_EQ(IDX_FindStopWord(""), 0);

  // A blank ends the name: the rest of the name field is not read.
  EXPECT_EQ(Activate("news and more"), 1);
  EXPECT_EQ(Request(IDX_REQ_DEACTIVATE_STOPWORDS, Block("whatever")), 1);
  EXPECT_EQ(IDX_FindStopWord("the"), 0);
}

// The request answers 1 for a name already taken, while the direct call answers 2, so only the
// direct call tells a repeated name from a new set. Its arguments are the word list, then the
// name.
TEST_F(StopWords, RegisteringANameTwiceKeepsTheFirstList) {
  EXPECT_EQ(Register("news", "a of the"), 1);
  EXPECT_EQ(Register("news", "zebra"), 1);
  EXPECT_EQ(RegisterStopWordSet("zebra", "news"), 2);
  ASSERT_EQ(Activate("news"), 1);
  EXPECT_EQ(IDX_FindStopWord("of"), 1);
  EXPECT_EQ(IDX_FindStopWord("zebra"), 0);
  std::string ids;
  EXPECT_EQ(GetStopWordSetIDs(&ids), 1);
  EXPECT_EQ(ids, "news");
}

// A failed activation must not clear the active list first, or a mistyped name would switch
// filtering off.
TEST_F(StopWords, UnknownNamesLeaveTheActiveSet) {
  NewsActive();
  EXPECT_EQ(Activate("sports"), 0);
  EXPECT_EQ(IDX_FindStopWord("the"), 1);
  EXPECT_EQ(Discard("sports"), 0);
  EXPECT_EQ(IDX_FindStopWord("the"), 1);
}

// Discarding also takes the slot off the active list. If it stayed there, the next set registered
// into that slot would be active without having been activated.
TEST_F(StopWords, DiscardedSetIsGoneAndItsSlotComesBackInactive) {
  NewsActive();
  EXPECT_EQ(Discard("news"), 1);
  EXPECT_EQ(IDX_FindStopWord("the"), 0);
  EXPECT_EQ(AS_Num, 0);
  EXPECT_EQ(Activate("news"), 0);

  // The new list takes the freed slot and is not active by it.
  EXPECT_EQ(Register("news", "but\nor"), 1);
  EXPECT_EQ(SW_Set_Num, 1);
  EXPECT_EQ(IDX_FindStopWord("or"), 0);
  ASSERT_EQ(Activate("news"), 1);
  EXPECT_EQ(IDX_FindStopWord("or"), 1);
  EXPECT_EQ(IDX_FindStopWord("the"), 0);
}

TEST_F(StopWords, Utf8WordsAreCountedAsWords) {
  // Three words of three bytes each: a line count that took bytes of 0x80
  // and above in pairs would make room for fewer.
  EXPECT_EQ(CountSW("가\n나\n다"), 3);
  ASSERT_EQ(Register("ko", "가\n나\n다"), 1);
  ASSERT_EQ(Activate("ko"), 1);
  // The table was empty, so the set sits in slot 0.
  EXPECT_EQ(StopWordSet[0].sw_item.size(), 3u);
  for (const char* w : {"가", "나", "다"}) EXPECT_EQ(IDX_FindStopWord(w), 1);
  EXPECT_EQ(IDX_FindStopWord("라"), 0);
}

// The middle of the three words is "a", which is found at once. "the" sorts after "a", so the
// search goes on to the right, meets just "of" and gives up. A list has to be given in sorted
// order for its words to be found.
TEST_F(StopWords, ListsAreKeptInTheOrderGiven) {
  // Searched by halves as given: "the" sits where it cannot be found.
  ASSERT_EQ(Register("unsorted", "the\na\nof"), 1);
  ASSERT_EQ(Activate("unsorted"), 1);
  EXPECT_EQ(IDX_FindStopWord("a"), 1);
  EXPECT_EQ(IDX_FindStopWord("the"), 0);
  EXPECT_EQ(StopWordSet[0].sw_item[0].s_word, "the");
}

TEST_F(StopWords, RefusedRegistrations) {
  const std::string name255(255, 'n'), name256(256, 'n');
  const std::string word255(255, 'w'), word256(256, 'w');
  // 49,999 words of two bytes with their newline make 99,998 bytes, and the final z makes 99,999.
  // One more newline reaches the refused length. Repeated words in a list are accepted.
  std::string words99999;
  for (int i = 0; i < 49999; ++i) words99999 += i % 2 ? "x\n" : "y\n";
  words99999 += "z";
  struct Case {
    const char* what;
    std::string name, text;
    int result;
  } cases[] = {
      {"no word", "empty", " \t\n\n ", 0},
      {"nothing at all", "nothing", "", 0},
      {"a name of 255 bytes", name255, "a", 1},
      {"a name of 256 bytes", name256, "a", 0},
      {"a word of 255 bytes", "w255", "a\n" + word255, 1},
      {"a word of 256 bytes", "w256", "a\n" + word256, 0},
      {"a text of 99,999 bytes", "big", words99999, 1},
      {"a text of 100,000 bytes", "bigger", words99999 + "\n", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RegisterStopWordSet(c.text, c.name), c.result) << c.what;
  }
  // Through the request block: the name field holds 256 bytes without a
  // blank, so the name is 256 bytes long.
  EXPECT_EQ(Register(name256, "a"), 0);
  std::string ids;
  EXPECT_EQ(GetStopWordSetIDs(&ids), 3);
  // Just the three accepted sets are listed, separated by blanks.
  EXPECT_EQ(ids, name255 + " w255 big");
}

// Sets fill the slots in order, so s42 sits in slot 42, and the freed slot is the one used next.
// The direct call keeps a name with a blank whole; a request would cut "one more" to "one".
TEST_F(StopWords, AHundredSetsAtMost) {
  const char* words[] = {"a"};
  for (int i = 0; i < kMaxStopWordSets; ++i) {
    ASSERT_EQ(RegisterSWSet(("s" + std::to_string(i)).c_str(), words, 1), 1);
  }
  EXPECT_EQ(RegisterSWSet("one more", words, 1), 0);
  EXPECT_EQ(DiscardStopWordSet("s42"), 1);
  EXPECT_EQ(ReturnUnusedStopWordSetIndex(), 42);
  EXPECT_EQ(RegisterSWSet("one more", words, 1), 1);
  EXPECT_EQ(FindStopWordSet("one more"), 42);
}

// Registering answers 1 for a new set, 2 for a name already taken and 0 for an empty list.
// Activation skips unknown names, keeps the order given and replaces the earlier active list, so
// after activating news alone "score" is no longer found.
TEST_F(StopWords, ArrayInterface) {
  const char* news[] = {"a", "of", "the"};
  const char* sports[] = {"game", "score"};
  const char* none[] = {"x"};
  EXPECT_EQ(RegisterSWSet("news", news, 3), 1);
  EXPECT_EQ(RegisterSWSet("sports", sports, 2), 1);
  EXPECT_EQ(RegisterSWSet("news", sports, 2), 2);
  EXPECT_EQ(RegisterSWSet("empty", none, 0), 0);
  EXPECT_EQ(RegisterSWSet("spare", none, 1), 1);
  EXPECT_EQ(DiscardStopWordSet("spare"), 1);

  std::string ids;
  EXPECT_EQ(GetStopWordSetIDs(&ids), 2);
  EXPECT_EQ(ids, "news sports");

  const char* both[] = {"sports", "unknown", "news"};
  EXPECT_EQ(ActivateSWSet(both, 3), 1);
  ASSERT_EQ(AS_Num, 2);
  EXPECT_EQ(ActiveStopWordIdx[0], FindStopWordSet("sports"));
  EXPECT_EQ(ActiveStopWordIdx[1], FindStopWordSet("news"));
  EXPECT_EQ(IDX_FindStopWord("score"), 1);
  EXPECT_EQ(IDX_FindStopWord("of"), 1);
  EXPECT_EQ(IDX_FindStopWord("x"), 0);

  const char* one[] = {"news"};
  EXPECT_EQ(ActivateSWSet(one, 1), 1);
  EXPECT_EQ(IDX_FindStopWord("score"), 0);
  EXPECT_EQ(IDX_FindStopWord("of"), 1);
  EXPECT_EQ(DeActivateSWSet(), 1);
  EXPECT_EQ(IDX_FindStopWord("of"), 0);

  CloseStopWordSet();
  // ids still holds "news sports" here, so the call must clear the string even when there is
  // nothing to list.
  EXPECT_EQ(GetStopWordSetIDs(&ids), 0);
  EXPECT_EQ(ids, "");
}

// Cutting the name needs no set table, so this test does without the fixture.
TEST(StopWordName, CutAtTheFirstBlankAndAt256Bytes) {
  EXPECT_EQ(ConvertSTRtoSWID("news the a an"), "news");
  EXPECT_EQ(ConvertSTRtoSWID("plain"), "plain");
  EXPECT_EQ(ConvertSTRtoSWID(""), "");
  const std::string block(300, 'n');
  EXPECT_EQ(ConvertSTRtoSWID(block.c_str()), std::string(256, 'n'));
}

}  // namespace

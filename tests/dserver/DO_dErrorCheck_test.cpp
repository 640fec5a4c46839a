/*
 * Checks how the errors of several members become one answer, and what that does to a stored
 * result set. DO_dErrorCheck folds a failing member's code into the answer as server id * -100000
 * + code; GoOnAfterFold then decides from the member's own code whether the request goes on, and
 * rewrites the answer accordingly. Each set also carries a text of "server,set,error;" items,
 * which CheckSetStats reads back. For -60009 the fold itself changes the stored set through the
 * shared dsetm, so the store must be open before the call.
 */
#include "dserver/DO_dErrorCheck.h"
#include "dserver/dSETSTAT_t.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/TempDir.h"
#include "member_lists.h"
#include "dserver/set_m.h"

namespace {

TEST(DO_dErrorCheck, FoldsTheLastFailingMemberAndDecidesOnItsOwnCode) {
  // Both stages of one answer: folded is the code after DO_dErrorCheck, the final fields are what
  // GoOnAfterFold leaves. Server 2 with -1001 folds to -201001 and is then cleared to 0. Server
  // 30000 gives -3000001001, which wraps in 32 bits to 1294966295 and is still recognised as down,
  // because the decision does not rest on the folded number. Server 1 with 98999 folds to -1001
  // and fails all the same.
  struct Row {
    const char* name;
    std::vector<MemberAnswer> answers;
    // Whether errors of other members are looked at once the last one has been cleared. An error
    // found that way is reported unfolded, as "Server 1: vector".
    bool look_again;
    int folded;    // the answer's code after the fold
    bool go_on;    // the decision
    int final_code;
    std::string final_msg;
  } rows[] = {
      {"no error", {{1, 5}, {2, 6}}, true, 0, true, 0, ""},
      {"a down member is left out",
       {{1, 5}, {2, 0, -1001, {}, "down"}, {3, 7}}, true,
       2 * -100000 - 1001, true, 0, ""},
      {"a busy member is left out",
       {{1, 0, -1105, {}, "busy"}, {2, 6}}, true, -100000 - 1105, true, 0,
       ""},
      {"the last error stands: -1001 cleared, then -7013 fails unfolded",
       {{1, 0, -7013, {}, "vector"}, {2, 0, -1001, {}, "down"}}, true,
       2 * -100000 - 1001, false, -7013, "Server 1: vector"},
      {"without the second look the -7013 is not seen",
       {{1, 0, -7013, {}, "vector"}, {2, 0, -1001, {}, "down"}}, false,
       2 * -100000 - 1001, true, 0, ""},
      {"-7013 last is folded and fails",
       {{1, 0, -1001, {}, "down"}, {2, 0, -7013, {}, "vector"}}, true,
       2 * -100000 - 7013, false, 2 * -100000 - 7013,
       "Server 2 error code=-7013 [error message=vector]"},
      {"a negative server id folds upward",
       {{-3, 0, -2001, {}, "x"}}, true, 300000 - 2001, false, 297999,
       "Server -3 error code=-2001 [error message=x]"},
      {"a large server id wraps but is still left out when down",
       {{30000, 0, -1001, {}, "down"}, {1, 4}}, true,
       static_cast<int>(static_cast<int64_t>(30000) * -100000 - 1001 +
                        (int64_t{1} << 32)),
       true, 0, ""},
      {"a code whose fold ends in -1001 is not a down member",
       {{1, 0, 98999, {}, "odd"}}, true, -1001, false, -1001,
       "Server 1 error code=98999 [error message=odd]"},
  };
  for (const Row& row : rows) {
    auto members = MakeMembers(row.answers);
    Cparameter_t request, answer;
    const int rc = DO_dErrorCheck(members, request, answer);
    EXPECT_EQ(rc, 0) << row.name;
    EXPECT_EQ(answer.ERRCODE, row.folded) << row.name;
    // This call may clear or replace the code, so the folded value has to be checked before it.
    EXPECT_EQ(GoOnAfterFold(members, rc, answer, row.look_again), row.go_on)
        << row.name;
    EXPECT_EQ(answer.ERRCODE, row.final_code) << row.name;
    EXPECT_EQ(answer.ERRMSG, row.final_msg) << row.name;
  }
}

TEST(ServerStats, ComposeAndReadBack) {
  std::string text;
  ComposeServerStats(MakeMembers({{1, 17}, {2, 0, -1001}, {5, 342}}), text);
  EXPECT_EQ(text, "1,17,0;2,0,-1001;5,342,0;");
  std::vector<dSETSTAT_t> items;
  // True means that at least one member has no usable set: its error is not 0 or its set number is
  // 0. Here that is server 2.
  EXPECT_TRUE(CheckSetStats(text, items));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].sid, 2);
  EXPECT_EQ(items[1].set_id, 0);
  EXPECT_EQ(items[1].error, -1001);
  EXPECT_EQ(items[2].set_id, 342);

  struct Row {
    std::string text;
    std::size_t items;
    bool lacking;
  } rows[] = {
      {"", 0, false},
      {"1,17,0;5,342,0;", 2, false},
      {"1,17,-5;", 1, true},
      {"1,0,0;", 1, true},
      {"7;", 1, true},             // an item cut short names no set
      {"1,2,0,9;", 1, false},      // extra fields are ignored
      {"1,2,0", 0, false},         // an item without its ";" is not read
  };
  for (Row row : rows) {
    std::vector<dSETSTAT_t> got;
    EXPECT_EQ(CheckSetStats(row.text, got), row.lacking) << row.text;
    EXPECT_EQ(got.size(), row.items) << row.text;
  }
}

// The -60009 repair works on the real store.
class GoneSetRepair : public ::testing::Test {
 protected:
  // DO_dErrorCheck is given no store; it works on the one dsetm points to, so the test has to put
  // its own there.
  void SetUp() override {
    dsetm = std::make_unique<set_m>("TEST", dir_.str(), 0, true);
    ASSERT_EQ(dsetm->StartSetDB(false), 0);
  }
  // Closing comes first, while dir_ still exists: fixture members are destroyed after TearDown.
  void TearDown() override {
    dsetm->CloseSetDB();
    dsetm.reset();
  }
  TempDir dir_;
};

TEST_F(GoneSetRepair, EmptiesTheSetMarksTheMembersPartGoneAndKeepsTheError) {
  unsigned set_number = 0;
  // One entry, an estimate of 9, and two members holding parts of the set: server 3 as its set 17,
  // server 4 as its set 9.
  ASSERT_EQ(dsetm->Set_insert("k<:>", "xq", 9, {{3, 1, 5, 0.5f}}, "",
                              "3,17,0;4,9,0;", set_number),
            0);
  Cparameter_t request, answer;
  request.SET_ID = set_number;
  // Server 3 alone reports its part gone, so its item alone changes, from "3,17,0" to
  // "3,0,-60009"; the item of server 4 stays as stored.
  auto members = MakeMembers({{3, 0, -60009, {}, "No such result set"}});
  EXPECT_EQ(DO_dErrorCheck(members, request, answer), 0);
  EXPECT_EQ(answer.ERRCODE, 3 * -100000 - 60009);

  unsigned entries = 0, estimated = 0;
  std::string key, extended, word, stats;
  ASSERT_EQ(dsetm->Set_meta(set_number, entries, estimated, key, extended,
                            word, stats),
            0);
  EXPECT_EQ(stats, "3,0,-60009;4,9,0;");
  EXPECT_EQ(extended, "xq");
  EXPECT_EQ(estimated, 9u);
  std::vector<dSETSTAT_t> items;
  EXPECT_TRUE(CheckSetStats(stats, items));
  // The set is kept under its number, with no entries left to page.
  EXPECT_EQ(entries, 0u);
  std::vector<dset_post_t> kept;
  ASSERT_EQ(dsetm->Set_page(set_number, 0, -1, kept), 0);
  EXPECT_TRUE(kept.empty());
}

TEST_F(GoneSetRepair, AnUnknownSetFailsWithTheStoresCode) {
  Cparameter_t request, answer;
  // No set was inserted, so reading set 99 fails. That failure replaces the folded member codes in
  // the answer and is also the return value.
  request.SET_ID = 99;
  auto members = MakeMembers({{3, 0, -60009, {}, "gone"}, {4, 0, -2001}});
  EXPECT_EQ(DO_dErrorCheck(members, request, answer), -8103);
  EXPECT_EQ(answer.ERRCODE, -8103);
  EXPECT_EQ(answer.ERRMSG, "Failed to Set_meta");
  // A failed fold ends the request, and the store's code is left in the answer.
  EXPECT_FALSE(GoOnAfterFold(members, -8103, answer, true));
  EXPECT_EQ(answer.ERRCODE, -8103);
}

}  // namespace

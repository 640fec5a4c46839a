// The search handlers against stand-in members and a real result-set store.
#include <gtest/gtest.h>

#include "dserver/ComposeSetKey.h"
#include "dserver/SearchSteps.h"
#include "dserver/dserver_handlers.h"
#include "member_fixture.h"

namespace {

Cparameter_t Search(std::vector<std::string> tables, int method = 1,
                    const std::string& query = "apple") {
  Cparameter_t r;
  r.QUERY = query;
  r.METHOD = method;
  r.TABLE_NAME = std::move(tables);
  return r;
}

// The stored entries of a set as "server:document".
std::vector<std::string> Stored(unsigned set_id) {
  std::vector<dset_post_t> out;
  // A count of -1 reads through to the end of the set. A failed read marks the test failed without
  // stopping it, because the ASSERT macros need a function that returns void.
  EXPECT_EQ(dsetm->Set_page(set_id, 0, -1, out), 0);
  return EntryNames(out);
}

using Names = std::vector<std::string>;

// The six weights all differ, so the merge has one right order: .9 .8 .7 .6 .5 .3 is 1:1, 2:1,
// 3:1, 1:2, 2:2, 1:3. The members number their own parts 11, 21 and 31, so a mixed-up member set
// number shows in the stored stats.
class Retrieve : public SearchEnvironment {
 protected:
  // Three members: 1 with weights .9 .6 .3, 2 with .8 .5, 3 with .7.
  void SetUp() override {
    SearchEnvironment::SetUp();
    m1_ = &AddMember(1, MemberFixture(3, 0.9, 0.3, "\"first_set_id\":11"));
    m2_ = &AddMember(2, MemberFixture(2, 0.8, 0.3, "\"first_set_id\":21"));
    m3_ = &AddMember(3, MemberFixture(1, 0.7, 0.3,
                                      "\"first_set_id\":31,"
                                      "\"extended_query\":\"apple|APPLE\""));
  }
  // One table per hit: member 1 has three of each, member 2 two, member 3 one. A search that names
  // fewer tables gets fewer hits; two tables of member 1 give 1:1 and 1:2.
  const std::vector<std::string> all_ = {"1.t1", "1.t2", "1.t3", "2.t1",
                                         "2.t2", "3.t1"};
  // Kept from SetUp so that a test can count a member's logged requests or swap its fixture
  // between two searches.
  MemberStandIn* m1_ = nullptr;
  MemberStandIn* m2_ = nullptr;
  MemberStandIn* m3_ = nullptr;
};

TEST_F(Retrieve, MergesByWeightStoresAndAnswersTheTotals) {
  Cparameter_t request = Search(all_), answer;
  ASSERT_EQ(DO_dRetrieve(request, answer), 0);
  ASSERT_EQ(answer.ERRCODE, 0) << answer.ERRMSG;
  EXPECT_NE(answer.SET_ID, 0u);
  EXPECT_EQ(answer.TOTAL_DF, 6u);
  EXPECT_EQ(answer.ESTIMATED_TOTAL_DF, 6u);
  EXPECT_EQ(answer.EXTENDED_QUERY,
            "<Extended_Query server_id=\"1\">apple</Extended_Query>"
            "<Extended_Query server_id=\"2\">apple</Extended_Query>"
            "<Extended_Query server_id=\"3\">apple|APPLE</Extended_Query>");
  EXPECT_EQ(Stored(answer.SET_ID),
            (Names{"1:1", "2:1", "3:1", "1:2", "2:2", "1:3"}));
  // Each stats entry reads server id, the member's own set number, error code. The member set
  // number is what later requests on the stored set send back to that member.
  EXPECT_EQ(StoredStats(answer.SET_ID), "1,11,0;2,21,0;3,31,0;");

  // The same search again comes from the store after asking only whether
  // the members' parts changed.
  Cparameter_t again;
  ASSERT_EQ(DO_dRetrieve(request, again), 0);
  EXPECT_EQ(again.SET_ID, answer.SET_ID);
  EXPECT_EQ(again.TOTAL_DF, 6u);
  EXPECT_EQ(again.ESTIMATED_TOTAL_DF, 6u);
  // An answer from the store carries the totals but no extended query, which tells it apart from a
  // refreshed one.
  EXPECT_EQ(again.EXTENDED_QUERY, "");
  for (MemberStandIn* m : {m1_, m2_, m3_}) {
    // The counts cover both searches: the one RETRIEVE belongs to the first, the one
    // CHECK_DIRTY_SET to the second. A second RETRIEVE here would mean the store was passed over.
    EXPECT_EQ(CountKind(*m, "RETRIEVE"), 1);
    EXPECT_EQ(CountKind(*m, "CHECK_DIRTY_SET"), 1);
  }
}

TEST_F(Retrieve, BooleanSearchConcatenatesForwardOrReversed) {
  for (bool order : {false, true}) {
    Cparameter_t request = Search({"1.t1", "1.t2", "2.t1", "3.t1"}, 0), answer;
    request.ORDER = order;
    // ORDER is not part of the set key: a key of its own per pass.
    request.SPACE_OPERATOR = order;
    ASSERT_EQ(DO_dRetrieve(request, answer), 0);
    ASSERT_EQ(answer.ERRCODE, 0) << answer.ERRMSG;
    // With method 0 the weights play no part. ORDER reverses the sequence of the members, not the
    // documents inside one member's part, so 1:1 still comes before 1:2 at the end.
    const Names expected = order ? Names{"3:1", "2:1", "1:1", "1:2"}
                                 : Names{"1:1", "1:2", "2:1", "3:1"};
    EXPECT_EQ(Stored(answer.SET_ID), expected);
  }
}

TEST_F(Retrieve, ADirtyMemberRefreshesTheSetUnderItsNumber) {
  Cparameter_t request = Search(all_), first, second;
  ASSERT_EQ(DO_dRetrieve(request, first), 0);
  // The dirty number 21 is the member set number stored for member 2, so its check reports a
  // change. The new part has one hit instead of two, which makes the total 3 + 1 + 1 = 5, and its
  // weight .95 passes member 1's .9.
  m2_->SetFixture(MemberFixture(1, 0.95, 0.3,
                                "\"first_set_id\":21,\"dirty_sets\":[21]"));
  ASSERT_EQ(DO_dRetrieve(request, second), 0);
  // Callers may still hold the old number, so a refresh replaces the contents and keeps the
  // number.
  EXPECT_EQ(second.SET_ID, first.SET_ID);
  EXPECT_EQ(second.TOTAL_DF, 5u);
  EXPECT_NE(second.EXTENDED_QUERY, "");
  // One request from the first search and one from the refresh; changing the fixture does not
  // clear the member's log.
  EXPECT_EQ(CountKind(*m2_, "RETRIEVE"), 2);
  EXPECT_EQ(Stored(second.SET_ID).front(), "2:1");
}

TEST_F(Retrieve, TablesAreGroupedPerMemberInOrderOfFirstMention) {
  Cparameter_t request = Search({"2.t1", "1.t2", "2.t3"}), answer;
  ASSERT_EQ(DO_dRetrieve(request, answer), 0);
  // Member 2 is named first, so its stats entry leads although its id is higher.
  EXPECT_EQ(StoredStats(answer.SET_ID).substr(0, 2), "2,");
  // Both tables of member 2 travel in one request, with the server prefix removed and the order of
  // mention kept.
  EXPECT_NE(LastOfKind(*m2_, "RETRIEVE").find("\"TABLE_NAME\": [\"t1\", \"t3\"]"),
            std::string::npos);
  EXPECT_NE(LastOfKind(*m1_, "RETRIEVE").find("\"TABLE_NAME\": [\"t2\"]"),
            std::string::npos);
  EXPECT_EQ(CountKind(*m3_, "RETRIEVE"), 0);

  // The reserved name asks every member for all its tables.
  Cparameter_t every = Search({"1.t1", "_TARVINO_ALL_TABLES_", "t9"}), all;
  // The reserved name overrides the rest of the list: "t9" has no server prefix and would be
  // refused by itself, yet the search succeeds.
  ASSERT_EQ(DO_dRetrieve(every, all), 0);
  EXPECT_EQ(all.ERRCODE, 0);
  EXPECT_EQ(all.TOTAL_DF, 6u);
  EXPECT_NE(LastOfKind(*m3_, "RETRIEVE")
                .find("\"TABLE_NAME\": [\"_TARVINO_ALL_TABLES_\"]"),
            std::string::npos);
}

// The whole table list and the query are checked before the first request goes out, so a good
// first table does not get its member asked when a later one is bad. 65537 must be refused as it
// stands: cut to 16 bits it would become 1, a listed member. The last query holds "<:>", the
// separator of the set key, and could otherwise pass for a key with other fields.
TEST_F(Retrieve, RefusalsBeforeAnyMemberIsAsked) {
  struct Row {
    std::vector<std::string> tables;
    std::string query;
    int code;
    std::string text;
  } rows[] = {
      {{"1.t1", "news"}, "apple", -1202,
       "dTARVINO Table name format should be SERVER_ID.TABLE_NAME"},
      {{"1.t1", "99.t1"}, "apple", -1002,
       "There is no server with the server id"},
      {{"65537.t1"}, "apple", -1002, "There is no server with the server id"},
      {{"x.t1"}, "apple", -1002, "There is no server with the server id"},
      {{"1.t1"}, "apple<:>1<:>0<:><:>2.t1", -1005, "Invalid Parameter"},
  };
  for (const Row& row : rows) {
    Cparameter_t request = Search(row.tables, 1, row.query), answer;
    // A refusal is given both as the return value and in ERRCODE. A member's failure, in contrast,
    // returns 0 and shows in ERRCODE alone.
    EXPECT_EQ(DO_dRetrieve(request, answer), row.code) << row.tables.back();
    EXPECT_EQ(answer.ERRCODE, row.code);
    EXPECT_EQ(answer.ERRMSG, row.text);
  }
  for (MemberStandIn* m : {m1_, m2_, m3_}) EXPECT_TRUE(m->LogLines().empty());
}

// An empty table list is a valid search here, and its empty set gets a number like any other. The
// multiple search refuses the same list with -2100.
TEST_F(Retrieve, NoTablesStoresAnEmptySet) {
  Cparameter_t request = Search({}), answer;
  ASSERT_EQ(DO_dRetrieve(request, answer), 0);
  EXPECT_EQ(answer.ERRCODE, 0);
  EXPECT_NE(answer.SET_ID, 0u);
  EXPECT_EQ(answer.TOTAL_DF, 0u);
}

TEST_F(Retrieve, TotalIsCappedAtTheMergedEntries) {
  // Six hits are found and four kept: TOTAL_DF counts what was stored, ESTIMATED_TOTAL_DF what the
  // members reported.
  config.MAX_RESULT_SIZE = 4;
  Cparameter_t request = Search(all_), answer;
  ASSERT_EQ(DO_dRetrieve(request, answer), 0);
  EXPECT_EQ(answer.TOTAL_DF, 4u);
  EXPECT_EQ(answer.ESTIMATED_TOTAL_DF, 6u);
  EXPECT_EQ(Stored(answer.SET_ID).size(), 4u);
}

TEST_F(Retrieve, IntegrateAnswersTheMembersGroupsAndStoresNothing) {
  Cparameter_t request = Search({"1.t1", "2.t1"}), answer;
  request.INTEGRATE.Is_Used = true;
  ASSERT_EQ(DO_dRetrieve(request, answer), 0);
  ASSERT_EQ(answer.DOCUMENT_GROUP.size(), 2u);
  EXPECT_EQ(answer.DOCUMENT_GROUP[0].Document.at(0).Server_Id, 1);
  EXPECT_EQ(answer.DOCUMENT_GROUP[1].Document.at(0).Server_Id, 2);
  EXPECT_EQ(answer.SET_ID, 0u);
  // The documents come with the members' RETRIEVE answers, so the separate hit fetch of a stored
  // search is not made.
  EXPECT_EQ(CountKind(*m1_, "GET_BULK_DOCUMENTS_FROM_RESULT"), 0);
  // Set to 1 so that the 0 expected below must have been written by Set_find.
  unsigned set = 1, entries = 0, estimated = 0;
  request.INTEGRATE.Is_Used = false;
  // The key is spelled out: the query, its method 1, a 0, an empty field and the two tables, each
  // closed by "<:>". Set_find returns 0 for an unknown key too; a set number of 0 is what says
  // that nothing was found.
  EXPECT_EQ(dsetm->Set_find("apple<:>1<:>0<:><:>1.t1<:>2.t1<:>", set, entries,
                            estimated),
            0);
  EXPECT_EQ(set, 0u);
}

TEST_F(Retrieve, MultipleRetrieveAnswersOneGroupPerTableGroup) {
  Cparameter_t request = Search({"1.t1", "1.t2", "2.t1"}), answer;
  // The counts cut the flat table list in order: the first two tables form group one, the third
  // forms group two. Each group is stored as a set of its own.
  request.GROUP_COUNT = {2, 1};
  ASSERT_EQ(DO_dMultipleRetrieve(request, answer), 0);
  ASSERT_EQ(answer.ERRCODE, 0);
  ASSERT_EQ(answer.DOCUMENT_GROUP.size(), 2u);
  EXPECT_EQ(answer.DOCUMENT_GROUP[0].Df_Per_Group, 2u);
  EXPECT_EQ(answer.DOCUMENT_GROUP[1].Df_Per_Group, 1u);
  EXPECT_NE(answer.DOCUMENT_GROUP[0].Set_Id, answer.DOCUMENT_GROUP[1].Set_Id);
  EXPECT_EQ(Stored(answer.DOCUMENT_GROUP[1].Set_Id), Names{"2:1"});

  // The counts must add up to the number of tables, so {2, 2} fails over three tables, and a group
  // of 0 is refused even where it stands alone.
  struct Row {
    std::vector<std::string> tables;
    std::vector<uint32_t> counts;
    int code;
    std::string text;
  } rows[] = {
      {{}, {1}, -2100, "dMULTIPLE_RETRIEVE: No tables specified"},
      {{"1.t1", "1.t2", "2.t1"}, {2, 2}, -2107,
       "dMULTIPLE_RETRIEVE: Table List mismatches group counts"},
      {{"1.t1"}, {0}, -2107,
       "dMULTIPLE_RETRIEVE: Table group should contain 1 or more tables"},
      {{"1.t1", "news"}, {1, 1}, -1202,
       "dTARVINO Table name format should be SERVER_ID.TABLE_NAME"},
  };
  for (const Row& row : rows) {
    Cparameter_t bad = Search(row.tables), refused;
    bad.GROUP_COUNT = row.counts;
    EXPECT_EQ(DO_dMultipleRetrieve(bad, refused), row.code);
    EXPECT_EQ(refused.ERRCODE, row.code);
    EXPECT_EQ(refused.ERRMSG, row.text);
    EXPECT_TRUE(refused.DOCUMENT_GROUP.empty());
  }

  // A group whose member fails makes the whole answer an error.
  m2_->SetFixture(MemberFixture(
      2, 0.8, 0.3, "\"faults\":{\"RETRIEVE\":{\"error\":-2001}}"));
  Cparameter_t failing = Search({"1.t1", "2.t2"}), failed;
  failing.GROUP_COUNT = {1, 1};
  EXPECT_EQ(DO_dMultipleRetrieve(failing, failed), 0);
  // A member's code is folded with its server id: 2 * -100000 - 2001 = -202001. Member 1's group
  // succeeded but is dropped too, so a caller does not take half an answer for a whole one.
  EXPECT_EQ(failed.ERRCODE, 2 * -100000 - 2001);
  EXPECT_TRUE(failed.DOCUMENT_GROUP.empty());
}

TEST_F(Retrieve, RetrieveInResultSearchesEachMembersOwnPart) {
  Cparameter_t request = Search(all_), source;
  ASSERT_EQ(DO_dRetrieve(request, source), 0);
  Cparameter_t within, answer;
  within.QUERY = "1";  // documents whose body holds "apple 1"
  within.METHOD = 0;
  within.SET_ID = source.SET_ID;
  ASSERT_EQ(DO_dRetrieveInResult(within, answer), 0);
  ASSERT_EQ(answer.ERRCODE, 0) << answer.ERRMSG;
  // The result is a new set; the source stays as it was.
  EXPECT_NE(answer.SET_ID, source.SET_ID);
  EXPECT_EQ(Stored(answer.SET_ID), (Names{"1:2", "2:2"}));
  // Member 1 knows nothing of the merged set's number, so it is sent 11, its own number from the
  // source's stats.
  EXPECT_NE(LastOfKind(*m1_, "RETRIEVE_IN_RESULT").find("\"SET_ID\": 11"),
            std::string::npos);

  Cparameter_t unknown = within, none;
  // Set numbers are given in turn and this test has stored two sets, so 999 names none.
  unknown.SET_ID = 999;
  EXPECT_EQ(DO_dRetrieveInResult(unknown, none), -8103);
  EXPECT_EQ(none.ERRMSG, "Failed to Set_meta");
}

// Starts with no members listed; a test adds those it needs.
class Fold : public SearchEnvironment {};

// Down (-1001) and busy (-1105) members are left out: the search succeeds and their code goes into
// the stats. Other member errors end the search with the folded code, such as 2 * -100000 - 7013 =
// -207013, and store no set. Members 1 and 3 stay healthy in each row, so the outcome depends on
// member 2.
TEST_F(Fold, MemberFailuresAreFoldedOrLeftOut) {
  struct Row {
    const char* name;
    std::string faults;  // member 2's
    bool down;           // member 2 not listening at all
    int code;
    std::string stats;   // "" when nothing is stored
  } rows[] = {
      {"a down member is left out", "", true, 0, "1,1,0;2,0,-1001;3,1,0;"},
      {"a busy member is left out",
       "\"faults\":{\"RETRIEVE\":{\"error\":-1105}}", false, 0,
       "1,1,0;2,0,-1105;3,1,0;"},
      {"a member error is folded",
       "\"faults\":{\"RETRIEVE\":{\"error\":-7013}}", false,
       2 * -100000 - 7013, ""},
      {"an error on the hit fetch is folded",
       "\"faults\":{\"GET_BULK_DOCUMENTS_FROM_RESULT\":{\"error\":-2001}}",
       false, 2 * -100000 - 2001, ""},
      {"a member that closes without answering is folded",
       "\"faults\":{\"RETRIEVE\":{\"close\":true}}", false,
       2 * -100000 - 1007, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    members_.clear();
    plox.members.clear();
    AddMember(1, MemberFixture(1));
    if (row.down)
      List(2, DeadPort());
    else
      AddMember(2, MemberFixture(1, 0.9, 0.1, row.faults));
    AddMember(3, MemberFixture(1));
    Cparameter_t request = Search({"1.t1", "2.t1", "3.t1"}, 1, row.name),
                 answer;
    request.QUERY = "apple";
    // Without its own key, a row could be answered from the set an earlier row stored and would
    // not show its own fault.
    request.SPACE_OPERATOR = static_cast<int>(&row - rows);  // a key per row
    ASSERT_EQ(DO_dRetrieve(request, answer), 0);
    EXPECT_EQ(answer.ERRCODE, row.code) << answer.ERRMSG;
    if (row.stats.empty()) {
      EXPECT_EQ(answer.SET_ID, 0u);
    } else {
      // One hit each from members 1 and 3.
      EXPECT_EQ(answer.TOTAL_DF, 2u);
      EXPECT_EQ(StoredStats(answer.SET_ID), row.stats);
    }
  }
}

TEST_F(Fold, ASearchThatNoMemberAnsweredIsAnErrorNotAnEmptyResult) {
  List(1, DeadPort());
  AddMember(2, MemberFixture(1, 0.9, 0.1,
                             "\"faults\":{\"RETRIEVE\":{\"error\":-1105}}"));
  const std::string first_down =
      "Server 1 error code=-1001 [error message=";
  struct Row {
    const char* name;
    bool integrate;
  } rows[] = {{"stored search", false}, {"integrated search", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Cparameter_t request = Search({"1.t1", "2.t1"}), answer;
    request.INTEGRATE.Is_Used = row.integrate;
    ASSERT_EQ(DO_dRetrieve(request, answer), 0);
    // The first member in the request decides the code: -100000 - 1001 = -101001, not the busy
    // code of member 2.
    EXPECT_EQ(answer.ERRCODE, -100000 - 1001);
    EXPECT_TRUE(answer.ERRMSG.starts_with(first_down)) << answer.ERRMSG;
    EXPECT_EQ(answer.SET_ID, 0u);
    EXPECT_TRUE(answer.DOCUMENT_GROUP.empty());
  }
  unsigned set_number = 0, entries = 0, estimated = 0;
  // Nothing may be stored for this key: a later search would find an empty set there and report no
  // hits instead of an error.
  ASSERT_EQ(dsetm->Set_find(ComposeSetKey(Search({"1.t1", "2.t1"}), "RETRIEVE"),
                            set_number, entries, estimated),
            0);
  EXPECT_EQ(set_number, 0u);

  // A group of a multiple search over them fails the request the same way.
  AddMember(3, MemberFixture(1));
  // Group one is answered by member 3 and group two by no one, which is enough to fail the
  // request.
  Cparameter_t multiple = Search({"3.t1", "1.t1"}), answer;
  multiple.GROUP_COUNT = {1, 1};
  DO_dMultipleRetrieve(multiple, answer);
  EXPECT_EQ(answer.ERRCODE, -100000 - 1001);
  EXPECT_TRUE(answer.DOCUMENT_GROUP.empty());

  // One member that answers keeps the partial answer.
  Cparameter_t partial = Search({"1.t1", "3.t1"});
  // Clears the error left by the multiple search, so the checks below see only the new answer.
  answer = Cparameter_t();
  ASSERT_EQ(DO_dRetrieve(partial, answer), 0);
  EXPECT_EQ(answer.ERRCODE, 0) << answer.ERRMSG;
  EXPECT_EQ(answer.TOTAL_DF, 1u);
}

// A search within a stored set and a sort of it ask the members that hold
// its parts: with all of them down or busy, they fail the same way.
TEST_F(Fold, WithinAndSortWithNoMemberAnsweringAreErrors) {
  AddMember(1, MemberFixture(2, 0.9, 0.1, "\"first_set_id\":11"));
  MemberStandIn& busy = AddMember(2, MemberFixture(2));
  Cparameter_t search = Search({"1.t1", "2.t1"}), source;
  ASSERT_EQ(DO_dRetrieve(search, source), 0);
  ASSERT_EQ(source.ERRCODE, 0) << source.ERRMSG;
  // The stored stats still name member 1 as the holder of part 11, but its directory entry now
  // leads to a port where nobody listens.
  List(1, DeadPort());
  // The "*" entry makes the fault apply to whatever kind of request arrives, so one fixture serves
  // both handlers.
  busy.SetFixture(MemberFixture(2, 0.9, 0.1,
                                "\"faults\":{\"*\":{\"error\":-1105}}"));

  Cparameter_t within;
  within.QUERY = "apple";
  within.SET_ID = source.SET_ID;
  // The sort is the same request with sections added, so both start from one source set.
  Cparameter_t sort = within;
  sort.SECTION_NAMELIST = {"body"};
  struct Row {
    const char* kind;
    int (*handler)(Cparameter_t&, Cparameter_t&);
    Cparameter_t request;
  } rows[] = {{"RETRIEVE_IN_RESULT", DO_dRetrieveInResult, within},
              {"SORT_BY_SECTION", DO_dSortBySection, sort}};
  for (Row& row : rows) {
    SCOPED_TRACE(row.kind);
    Cparameter_t answer;
    ASSERT_EQ(row.handler(row.request, answer), 0);
    EXPECT_EQ(answer.ERRCODE, -100000 - 1001) << answer.ERRMSG;
    EXPECT_EQ(answer.SET_ID, 0u);
  }
  // Set numbers are given in turn: none was given after the source's.
  SetMetaRecord next;
  Cparameter_t unused;
  // A set stored by either failing request would have received the number right after the
  // source's, so reading that number must fail.
  EXPECT_NE(ReadSetMeta(source.SET_ID + 1, next, unused), 0);
}

TEST_F(Fold, AllMembersAreAskedUpTo256And257AreRefusedWhole) {
  MemberStandIn& a = AddMember(0, MemberFixture(1));
  MemberStandIn& b = AddMember(1, MemberFixture(1));
  // Ids 0 to 256 make 257 members. Two listeners serve them all, even ids through one port and odd
  // ids through the other.
  for (int id = 2; id < 257; ++id) List(id, id % 2 ? b.port() : a.port());
  Cparameter_t request = Search({"_TARVINO_ALL_TABLES_"}), answer;
  ASSERT_EQ(DO_dRetrieve(request, answer), -7013);
  EXPECT_EQ(answer.ERRCODE, -7013);
  // The limit is checked before sending, so the first 256 members are not asked either.
  EXPECT_EQ(a.LogLines().size() + b.LogLines().size(), 0u);

  plox.members.erase(256);
  Cparameter_t all;
  ASSERT_EQ(DO_dRetrieve(request, all), 0);
  EXPECT_EQ(all.ERRCODE, 0) << all.ERRMSG;
  EXPECT_EQ(all.TOTAL_DF, 256u);
  EXPECT_EQ(CountKind(a, "RETRIEVE") + CountKind(b, "RETRIEVE"), 256);
}

}  // namespace

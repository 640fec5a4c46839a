// BROWSE_ALL_DOCUMENTS called directly (no request kind reaches it) against
// stand-in members: the refusals, one member request per table, the fold
// with its single rule, and the first member's set and totals.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dserver/dserver_handlers.h"
#include "member_fixture.h"

namespace {

using nlohmann::json;

constexpr const char* kBrowse = "BROWSE_ALL_DOCUMENTS";

// The requests of `kind` the member received, as logged.
std::vector<json> Requests(const MemberStandIn& member, const char* kind) {
  std::vector<json> found;
  for (const std::string& line : member.LogLines()) {
    json entry = json::parse(line);
    if (entry["kind"] == kind) found.push_back(entry["request"]);
  }
  return found;
}

// Sorted, so the order of arrival does not matter. dump keeps the brackets, so ["t1"] also shows
// that the request named one table.
std::vector<std::string> BrowsedTables(const MemberStandIn& member) {
  std::vector<std::string> tables;
  for (const json& request : Requests(member, kBrowse))
    tables.push_back(request["TABLE_NAME"].dump());
  std::sort(tables.begin(), tables.end());
  return tables;
}

using Browse = SearchEnvironment;

TEST_F(Browse, RefusesNamesItCannotSendBeforeAskingAnyone) {
  // This member exists to show, by its empty log, that a refusal comes before any request is sent.
  MemberStandIn& member = AddMember(1, MemberFixture(3));
  const std::string all_tables =
      "DTARVINO is not supporting the ALL_TABLES option in "
      "Browse_All_Documents request!";
  const std::string format =
      "dTARVINO Table name format should be SERVER_ID.TABLE_NAME";
  const std::string no_server = "There is no server with the server id";
  // In three rows the bad name follows 1.t1, which is valid, so every name has to be checked
  // before the first request. "one.t1" has the right format but matches no server, hence -1002 and
  // not -1202.
  const struct {
    std::vector<std::string> tables;
    int code;
    std::string text;
  } cases[] = {
      {{"ALL_TABLES"}, -1204, all_tables},
      {{"1.t1", "_TARVINO_ALL_TABLES_"}, -1204, all_tables},
      {{"1.t1", "t2"}, -1202, format},
      {{"1.t1", "9.t1"}, -1002, no_server},
      {{"one.t1"}, -1002, no_server},
  };
  for (const auto& c : cases) {
    Cparameter_t request, answer;
    request.TABLE_NAME = c.tables;
    EXPECT_EQ(DO_dBrowseAllDocuments(request, answer), c.code) << c.tables[0];
    EXPECT_EQ(answer.ERRCODE, c.code) << c.tables[0];
    EXPECT_EQ(answer.ERRMSG, c.text) << c.tables[0];
  }
  EXPECT_TRUE(member.LogLines().empty());

  // 1.t1 was valid above; with no members listed it gets the same text as an unknown id but under
  // a different code, -1001.
  plox.members.clear();
  Cparameter_t request, answer;
  request.TABLE_NAME = {"1.t1"};
  EXPECT_EQ(DO_dBrowseAllDocuments(request, answer), -1001);
  EXPECT_EQ(answer.ERRMSG, no_server);
}

TEST_F(Browse, OneRequestPerTableAndTheFirstMembersSet) {
  // Tables t1..t3 take documents round robin: 7 documents put 3 in t1.
  MemberStandIn& first = AddMember(
      1, MemberFixture(7, 0.9, 0.1,
                       "\"first_set_id\":11,\"faults\":{\"" +
                           std::string(kBrowse) +
                           "\":{\"estimated_total_df\":40}}"));
  // Its set id, 21, must not reach the answer: SET_ID comes from the first member.
  MemberStandIn& second =
      AddMember(2, MemberFixture(5, 0.9, 0.1, "\"first_set_id\":21"));
  Cparameter_t request, answer;
  request.TABLE_NAME = {"1.t1", "2.t1", "2.t3"};
  request.ORDER = true;
  ASSERT_EQ(DO_dBrowseAllDocuments(request, answer), 0);
  EXPECT_EQ(answer.ERRCODE, 0) << answer.ERRMSG;
  EXPECT_EQ(answer.SET_ID, 11u);
  // The member's hits are fetched like a search's, and counted as fetched.
  EXPECT_EQ(answer.TOTAL_DF, 3u);
  // The fixture forces 40, so the estimate cannot be confused with the 3 documents fetched.
  EXPECT_EQ(answer.ESTIMATED_TOTAL_DF, 40u);

  EXPECT_EQ(BrowsedTables(first), std::vector<std::string>{"[\"t1\"]"});
  // The server id is stripped before sending: 2.t1 and 2.t3 reach this member as two requests, for
  // t1 and t3.
  EXPECT_EQ(BrowsedTables(second),
            (std::vector<std::string>{"[\"t1\"]", "[\"t3\"]"}));
  for (const json& sent : Requests(second, kBrowse))
    EXPECT_EQ(sent["ORDER"], true);
  const std::vector<json> fetches =
      Requests(first, "GET_BULK_DOCUMENTS_FROM_RESULT");
  ASSERT_EQ(fetches.size(), 1u);
  EXPECT_EQ(fetches[0]["SET_ID"], 11);
  EXPECT_EQ(fetches[0]["COUNTER"], 3);
}

TEST_F(Browse, OnlyTheLastFailingMembersCodeDecides) {
  const std::string failing =
      "\"faults\":{\"" + std::string(kBrowse) +
      "\":{\"error\":-2001,\"errmsg\":\"broken\"}}";
  const int dead = DeadPort();
  // A member that is down leaves the code at 0, unlike one that answers with an error. When it
  // comes last, member 1's failure is gone too: code 0, but no set.
  const struct {
    const char* name;
    bool first_fails;   // member 1 answers -2001
    bool second_fails;  // member 2 answers -2001
    bool second_down;   // nothing listens for member 2
    // Member id times -100000 plus the member's own code: for member 2 that is -200000 - 2001 =
    // -202001.
    int32_t code;
    uint32_t set_id;
  } cases[] = {
      {"second down", false, false, true, 0, 11},
      {"second failing", false, true, false, 2 * -100000 - 2001, 0},
      // A search would now fail with member 1's own code; a browse goes on.
      {"first failing, second down", true, false, true, 0, 0},
      {"both answer", false, false, false, 0, 11},
  };
  for (const auto& c : cases) {
    members_.clear();
    // This text is a run of JSON members without outer braces, so further ones are joined with a
    // comma.
    AddMember(1, MemberFixture(4, 0.9, 0.1,
                               "\"first_set_id\":11" +
                                   (c.first_fails ? "," + failing : "")));
    if (c.second_down)
      List(2, dead);
    else
      AddMember(2, MemberFixture(4, 0.9, 0.1,
                                 c.second_fails ? failing : "\"x\":0"));
    Cparameter_t request, answer;
    request.TABLE_NAME = {"1.t1", "2.t2"};
    // The call returns 0 even when ERRCODE is set: a member's failure is told in the answer alone,
    // whereas the code for a refused name is returned as well.
    EXPECT_EQ(DO_dBrowseAllDocuments(request, answer), 0) << c.name;
    EXPECT_EQ(answer.ERRCODE, c.code) << c.name;
    if (c.code != 0) {
      EXPECT_EQ(answer.ERRMSG,
                "Server 2 error code=-2001 [error message=broken]")
          << c.name;
      continue;
    }
    EXPECT_EQ(answer.ERRMSG, "") << c.name;
    EXPECT_EQ(answer.SET_ID, c.set_id) << c.name;
    // Four documents dealt round robin over three tables put the first and the fourth in t1, so 2
    // are fetched.
    EXPECT_EQ(answer.TOTAL_DF, c.set_id != 0 ? 2u : 0u) << c.name;
  }
}

// An empty table list is neither refused nor taken as all tables: the call succeeds with an empty
// answer.
TEST_F(Browse, NoTableAsksNoMember) {
  MemberStandIn& member = AddMember(1, MemberFixture(3));
  Cparameter_t request, answer;
  EXPECT_EQ(DO_dBrowseAllDocuments(request, answer), 0);
  EXPECT_EQ(answer.ERRCODE, 0);
  EXPECT_EQ(answer.SET_ID, 0u);
  EXPECT_EQ(answer.TOTAL_DF, 0u);
  EXPECT_TRUE(member.LogLines().empty());
}

}  // namespace

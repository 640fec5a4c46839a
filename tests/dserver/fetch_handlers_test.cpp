// The document fetch against stand-in members and a real result-set store,
// where the answer record shows what the ERROR envelope does not carry.
#include <gtest/gtest.h>

#include "dserver/dserver_handlers.h"
#include "member_fixture.h"

namespace {

// Gives "server:document" names in answer order, so one comparison covers which documents came,
// from which server and in what sequence.
std::vector<std::string> Ids(const Cparameter_t& answer) {
  std::vector<std::string> names;
  for (const Cdocument_t& d : answer.DOCUMENT)
    names.push_back(std::to_string(d.Server_Id) + ":" +
                    std::to_string(d.Document_Id));
  return names;
}

Cdocument_t Named(int16_t server, uint32_t id) {
  Cdocument_t d;
  d.Server_Id = server;
  // Tables cycle through 1 to 3 as ids count up from 1: id 3 is in table 3, id 4 in table 1 again.
  d.Table_Id = static_cast<int16_t>((id - 1) % 3 + 1);  // MemberFixture's table
  d.Document_Id = id;
  return d;
}

using Fetch = SearchEnvironment;

TEST_F(Fetch, AMemberErrorIsFoldedBesideTheOtherMembersDocuments) {
  AddMember(1, MemberFixture(3, 0.9, 0.3, "\"first_set_id\":11"));
  MemberStandIn& m2 = AddMember(2, MemberFixture(2, 0.8, 0.3, "\"first_set_id\":21"));
  Cparameter_t search, found;
  search.QUERY = "apple";
  search.METHOD = 1;
  search.TABLE_NAME = {"1.t1", "1.t2", "1.t3", "2.t1", "2.t2"};
  ASSERT_EQ(DO_dRetrieve(search, found), 0);
  ASSERT_EQ(found.ERRCODE, 0) << found.ERRMSG;

  // The fault is set only after the search, so the stored set already holds documents of server 2
  // and the page has to ask for them.
  m2.SetFixture(MemberFixture(
      2, 0.8, 0.3,
      "\"faults\":{\"GET_DOCUMENTS_WITH_IDS\":{\"error\":-60009,"
      "\"errmsg\":\"gone\"}}"));
  Cparameter_t page, answer;
  page.SET_ID = found.SET_ID;
  page.COUNTER = 10;
  ASSERT_EQ(DO_dGetDocuments(page, answer, true), 0);
  // The server id is folded into the code: server 2 with -60009 gives -260009. The call still
  // returns 0.
  EXPECT_EQ(answer.ERRCODE, 2 * -100000 - 60009);
  EXPECT_EQ(answer.ERRMSG, "Server 2 error code=-60009 [error message=gone]");
  EXPECT_EQ(Ids(answer), (std::vector<std::string>{"1:1", "1:2", "1:3"}));
  unsigned entries = 0, estimated = 0;
  std::string key, extended, word, stats;
  ASSERT_EQ(dsetm->Set_meta(found.SET_ID, entries, estimated, key, extended,
                            word, stats),
            0);
  // The failed fetch is written back to the stored set: server 2 now has set id 0 and its error,
  // while server 1 keeps set 11.
  EXPECT_EQ(stats, "1,11,0;2,0,-60009;");
}

TEST_F(Fetch, ServersOutsideTheDirectoryOrBeyondTheFanOut) {
  AddMember(1, MemberFixture(3));
  // An id the directory does not know fails as an unreachable member.
  Cparameter_t request, answer;
  request.DOCUMENT = {Named(9, 1), Named(1, 2)};
  ASSERT_EQ(DO_dGetDocuments(request, answer, false), 0);
  // Division drops the member's own part of the code, as -260009 / -100000 is 2, so only the
  // server is checked here.
  EXPECT_EQ(answer.ERRCODE / -100000, 9) << answer.ERRCODE;
  EXPECT_EQ(Ids(answer), (std::vector<std::string>{"1:2"}));

  // More servers than one fan-out runs: nobody is asked.
  Cparameter_t many, refused;
  for (int16_t server = 1; server <= 257; ++server)
    many.DOCUMENT.push_back(Named(server, 1));
  // Unlike a member's failure, this refusal is also the return value.
  EXPECT_EQ(DO_dGetDocuments(many, refused, false), -7013);
  EXPECT_EQ(refused.ERRCODE, -7013);
  EXPECT_TRUE(refused.DOCUMENT.empty());
}

}  // namespace

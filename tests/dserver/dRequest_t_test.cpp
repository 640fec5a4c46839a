#include "dserver/dRequest_t.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "member_fixture.h"

namespace {

dt_Request_t To(const MemberStandIn& member, int server_id,
                const std::string& kind) {
  dt_Request_t r;
  r.server_id = server_id;
  r.host = "127.0.0.1";
  r.port = member.port();
  r.request_name = kind;
  r.request.TABLE_NAME = {"t1", "t2", "t3"};
  r.request.QUERY = "apple";
  r.request.METHOD = 1;
  return r;
}

using FanOut = SearchEnvironment;

TEST_F(FanOut, EmptyListStartsNothing) {
  std::vector<dt_Request_t> none;
  EXPECT_EQ(dRequest_t::retrieve(none), 0);
}

TEST_F(FanOut, RunsUpTo256RequestsAndRefuses257Whole) {
  MemberStandIn a(MemberFixture(0)), b(MemberFixture(0));
  std::vector<dt_Request_t> list;
  // Odd entries go to a and even ones to b, so entry 256 is b's; once it is popped, each member
  // has 128.
  for (int i = 0; i < 257; ++i)
    list.push_back(To(i % 2 ? a : b, i, "CHECK_DIRTY_SET"));
  EXPECT_EQ(dRequest_t::retrieve(list), 1);
  // Empty logs show that the long list is refused before a member is contacted, not cut to its
  // first 256.
  EXPECT_EQ(a.LogLines().size() + b.LogLines().size(), 0u);

  list.pop_back();
  EXPECT_EQ(dRequest_t::retrieve(list), 0);
  EXPECT_EQ(CountKind(a, "CHECK_DIRTY_SET") + CountKind(b, "CHECK_DIRTY_SET"),
            256);
  for (const dt_Request_t& r : list) EXPECT_EQ(r.response.ERRCODE, 0) << r.index;
}

TEST_F(FanOut, SearchFetchesAtMostMaxResultSizeHitsMarkedWithTheServer) {
  config.MAX_RESULT_SIZE = 3;
  // The member holds 5 documents and claims 5000 hits, yet MAX_RESULT_SIZE limits the follow-up
  // fetch to 3 from position 0. Set 40, named in the search answer, must be the set that fetch
  // asks for.
  MemberStandIn m(MemberFixture(
      5, 0.9, 0.1,
      "\"first_set_id\":40,\"faults\":{\"RETRIEVE\":{\"total_df\":5000,"
      "\"estimated_total_df\":7000}}"));
  std::vector<dt_Request_t> list = {To(m, 9, "RETRIEVE")};
  ASSERT_EQ(dRequest_t::retrieve(list), 0);
  const Cparameter_t& got = list[0].response;
  EXPECT_EQ(got.ERRCODE, 0);
  EXPECT_EQ(got.TOTAL_DF, 3u);  // what arrived, not what the member found
  EXPECT_EQ(got.ESTIMATED_TOTAL_DF, 7000u);
  EXPECT_EQ(got.SET_ID, 40u);
  ASSERT_EQ(got.DOCUMENT.size(), 3u);
  for (const Cdocument_t& d : got.DOCUMENT) EXPECT_EQ(d.Server_Id, 9);
  EXPECT_EQ(got.DOCUMENT[0].Document_Id, 1u);
  const std::string bulk = LastOfKind(m, "GET_BULK_DOCUMENTS_FROM_RESULT");
  EXPECT_NE(bulk.find("\"SET_ID\": 40"), std::string::npos) << bulk;
  EXPECT_NE(bulk.find("\"COUNTER\": 3"), std::string::npos) << bulk;
  EXPECT_NE(bulk.find("\"START_POSITION\": 0"), std::string::npos) << bulk;
}

TEST_F(FanOut, NoHitsNoFetchAndIntegrateNoFetch) {
  MemberStandIn m(MemberFixture(4));
  std::vector<dt_Request_t> list = {To(m, 2, "RETRIEVE"), To(m, 3, "RETRIEVE")};
  list[0].request.QUERY = "pear";
  // An integrating search gets its groups in the RETRIEVE answer itself, so no bulk fetch follows.
  list[1].request.INTEGRATE.Is_Used = true;
  ASSERT_EQ(dRequest_t::retrieve(list), 0);
  EXPECT_EQ(list[0].response.TOTAL_DF, 0u);
  EXPECT_TRUE(list[0].response.DOCUMENT.empty());
  ASSERT_EQ(list[1].response.DOCUMENT_GROUP.size(), 1u);
  // The member's own groups, not yet marked with the server id.
  for (const Cdocument_t& d : list[1].response.DOCUMENT_GROUP[0].Document)
    EXPECT_EQ(d.Server_Id, 0);
  EXPECT_EQ(CountKind(m, "RETRIEVE"), 2);
  EXPECT_EQ(CountKind(m, "GET_BULK_DOCUMENTS_FROM_RESULT"), 0);
}

TEST_F(FanOut, DocumentsByIdAreMarkedWithTheServer) {
  MemberStandIn m(MemberFixture(3));
  dt_Request_t r = To(m, 12, "GET_DOCUMENTS_WITH_IDS");
  for (uint32_t id : {3u, 1u}) {
    Cdocument_t d;
    d.Document_Id = id;
    d.Table_Id = static_cast<int16_t>(id);
    r.request.DOCUMENT.push_back(d);
  }
  std::vector<dt_Request_t> list = {r};
  ASSERT_EQ(dRequest_t::retrieve(list), 0);
  ASSERT_EQ(list[0].response.DOCUMENT.size(), 2u);
  // Asked for as 3, 1 and answered in that order, not sorted by id.
  EXPECT_EQ(list[0].response.DOCUMENT[0].Document_Id, 3u);
  for (const Cdocument_t& d : list[0].response.DOCUMENT)
    EXPECT_EQ(d.Server_Id, 12);
}

TEST_F(FanOut, EachFailureStaysInItsOwnRecord) {
  MemberStandIn ok(MemberFixture(2));
  MemberStandIn bulk_error(MemberFixture(
      2, 0.9, 0.1,
      "\"faults\":{\"GET_BULK_DOCUMENTS_FROM_RESULT\":{\"error\":-2001,"
      "\"errmsg\":\"no bulk\"}}"));
  MemberStandIn closes(
      MemberFixture(2, 0.9, 0.1, "\"faults\":{\"RETRIEVE\":{\"close\":true}}"));
  std::vector<dt_Request_t> list = {To(ok, 1, "RETRIEVE"),
                                    To(bulk_error, 2, "RETRIEVE"),
                                    To(closes, 3, "RETRIEVE"),
                                    To(ok, 4, "RETRIEVE")};
  // Overrides the port taken from ok: failing to connect gives -1001, while a member that closes
  // on the request gives -1007.
  list[3].port = DeadPort();
  ASSERT_EQ(dRequest_t::retrieve(list), 0);
  EXPECT_EQ(list[0].response.ERRCODE, 0);
  EXPECT_EQ(list[0].response.DOCUMENT.size(), 2u);
  // The search itself succeeded; the error of the bulk fetch after it still becomes this entry's
  // result.
  EXPECT_EQ(list[1].response.ERRCODE, -2001);
  EXPECT_EQ(list[1].response.ERRMSG, "no bulk");
  EXPECT_EQ(list[2].response.ERRCODE, -1007);
  EXPECT_EQ(list[3].response.ERRCODE, -1001);
}

TEST_F(FanOut, MembersPastTheEndFailAloneAndTheOthersAnswersStand) {
  // One trickles its answer a byte a second, one never answers: neither
  // may hold the fan-out past its end, and neither spoils the answer that
  // came in time.
  MemberStandIn ok(MemberFixture(2));
  MemberStandIn trickles(
      MemberFixture(2, 0.9, 0.1, "\"faults\":{\"RETRIEVE\":{\"trickle\":1}}"));
  MemberStandIn silent(
      MemberFixture(2, 0.9, 0.1, "\"faults\":{\"RETRIEVE\":{\"delay\":600}}"));
  std::vector<dt_Request_t> list = {To(trickles, 1, "RETRIEVE"),
                                    To(ok, 2, "RETRIEVE"),
                                    To(silent, 3, "RETRIEVE")};
  // The end is one point in time for the whole list. A limit per read would not do, since the
  // trickling member keeps delivering bytes.
  ASSERT_EQ(dRequest_t::retrieve(
                list, std::chrono::steady_clock::now() + std::chrono::seconds(5)),
            0);
  EXPECT_EQ(list[0].response.ERRCODE, -1007);
  EXPECT_EQ(list[1].response.ERRCODE, 0);
  EXPECT_EQ(list[1].response.DOCUMENT.size(), 2u);
  EXPECT_EQ(list[2].response.ERRCODE, -1007);
  EXPECT_EQ(list[2].response.ERRMSG,
            "Message Exchanging Error (Server maybe down)");
}

int g_created = 0;
// Like pthread_create, returns the error number. Only the third call fails: a fourth would
// succeed, so a fan-out that carried on would show as a third logged request.
int FailThird(pthread_t* thread, void* (*body)(void*), void* arg) {
  if (++g_created == 3) return EAGAIN;
  return pthread_create(thread, nullptr, body, arg);
}

TEST_F(FanOut, AThreadThatCannotStartStopsTheRestAndJoinsTheStarted) {
  MemberStandIn m(MemberFixture(0));
  std::vector<dt_Request_t> list;
  for (int i = 0; i < 4; ++i) list.push_back(To(m, i, "CHECK_DIRTY_SET"));
  g_created = 0;
  set_thread_create_hook(FailThird);
  const int rc = dRequest_t::retrieve(list);
  // Taken out before the checks, so that later tests do not create threads through it.
  set_thread_create_hook(nullptr);
  EXPECT_EQ(rc, EAGAIN);
  EXPECT_EQ(CountKind(m, "CHECK_DIRTY_SET"), 2);
  EXPECT_EQ(list[3].response, Cparameter_t());
}

}  // namespace

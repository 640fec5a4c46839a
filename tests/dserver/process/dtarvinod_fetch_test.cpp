// Documents, database and set descriptions end to end: a client asks the
// real dtarvinod, which pages its stored sets and asks its stand-in members.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../member_fixture.h"
#include "member_servers.h"

namespace {

using Names = std::vector<std::string>;

class DtarvinodFetch : public DtarvinodWithMembers {
 protected:
  Cparameter_t Page(unsigned set_id, unsigned start, unsigned count) {
    Cparameter_t request;
    request.SET_ID = set_id;
    request.START_POSITION = start;
    request.COUNTER = count;
    return Ask("GET_DOCUMENTS_FROM_RESULT", request);
  }
};

// Three members whose hits merge by weight into the set
// 1:1 (.9), 2:1 (.8), 3:1 (.7), 1:2 (.6), 2:2 (.5), 1:3 (.3).
const Names kAllTables = {"1.t1", "1.t2", "1.t3", "2.t1", "2.t2", "3.t1"};

std::string Member(int count, double top, int first_set_id,
                   const std::string& faults = "") {
  std::string extra = "\"first_set_id\":" + std::to_string(first_set_id);
  if (!faults.empty())
    extra += ",\"faults\":{\"GET_DOCUMENTS_WITH_IDS\":" + faults + "}";
  return MemberFixture(count, top, 0.3, extra);
}

TEST_F(DtarvinodFetch, PagesAStoredSetInSetOrder) {
  MemberStandIn m1(Member(3, 0.9, 11)), m2(Member(2, 0.8, 21)),
      m3(Member(1, 0.7, 31));
  Start({{1, &m1}, {2, &m2}, {3, &m3}});
  const Cparameter_t found = Ask("RETRIEVE", Search(kAllTables));
  ASSERT_EQ(found.ERRCODE, 0) << found.ERRMSG;
  ASSERT_EQ(found.TOTAL_DF, 6u);

  struct Row {
    unsigned start, count;
    Names expected;
  };
  for (const Row& row : std::vector<Row>{
           {0, 2, {"1:1", "2:1"}},
           {2, 3, {"3:1", "1:2", "2:2"}},
           {4, 100, {"2:2", "1:3"}},
           {6, 5, {}},
       }) {
    const Cparameter_t page = Page(found.SET_ID, row.start, row.count);
    EXPECT_EQ(page.ERRCODE, 0) << page.ERRMSG;
    EXPECT_EQ(Ids(page), row.expected) << "start " << row.start;
  }

  // The documents come as the members sent them, with the set's weights.
  const Cparameter_t first = Page(found.SET_ID, 0, 2);
  ASSERT_EQ(first.DOCUMENT.size(), 2u);
  EXPECT_FLOAT_EQ(first.DOCUMENT[0].Weight, 0.9f);
  EXPECT_FLOAT_EQ(first.DOCUMENT[1].Weight, 0.8f);
  ASSERT_EQ(first.DOCUMENT[1].Section.size(), 1u);
  EXPECT_EQ(first.DOCUMENT[1].Section[0].Section_Value, "apple 0");
  // A member is asked under its own part's set id, and only for a page
  // that holds some of its documents.
  EXPECT_NE(LastOfKind(m2, "GET_DOCUMENTS_WITH_IDS").find("\"SET_ID\": 21"),
            std::string::npos);
  EXPECT_EQ(CountKind(m3, "GET_DOCUMENTS_WITH_IDS"), 1);

  const Cparameter_t none = Page(0, 0, 10);
  EXPECT_EQ(none.ERRCODE, -8104);
  EXPECT_EQ(none.ERRMSG, "dTARVINO can not find your set_id. Please search again.");

  // Members that answer out of order or leave a document out: the page
  // keeps set order, and only the document left out is missing.
  struct Fault {
    const char* faults;
    Names expected;
  };
  for (const Fault& row : std::vector<Fault>{
           {"{\"reverse\":true}", {"1:1", "2:1", "3:1", "1:2", "2:2", "1:3"}},
           {"{\"drop\":0}", {"2:1", "3:1", "1:2", "2:2", "1:3"}},
           {"{\"drop\":1}", {"1:1", "2:1", "3:1", "2:2", "1:3"}},
       }) {
    m1.SetFixture(Member(3, 0.9, 11, row.faults));
    const Cparameter_t page = Page(found.SET_ID, 0, 6);
    EXPECT_EQ(page.ERRCODE, 0) << page.ERRMSG;
    EXPECT_EQ(Ids(page), row.expected) << row.faults;
  }
}

TEST_F(DtarvinodFetch, DocumentsByIdComeInTheClientsOrderAtWeightOne) {
  MemberStandIn m1(Member(3, 0.9, 11)), m2(Member(3, 0.8, 21));
  Start({{1, &m1}, {2, &m2}});
  Cparameter_t request;
  for (auto [server, id] : std::vector<std::pair<int, unsigned>>{
           {2, 2}, {1, 3}, {2, 1}}) {
    Cdocument_t d;
    d.Server_Id = static_cast<int16_t>(server);
    d.Table_Id = static_cast<int16_t>(id);  // the fixture's table of id
    d.Document_Id = id;
    request.DOCUMENT.push_back(d);
  }
  const Cparameter_t answer = Ask("GET_DOCUMENTS_WITH_IDS", request);
  ASSERT_EQ(answer.ERRCODE, 0) << answer.ERRMSG;
  EXPECT_EQ(Ids(answer), (Names{"2:2", "1:3", "2:1"}));
  for (const Cdocument_t& d : answer.DOCUMENT) EXPECT_FLOAT_EQ(d.Weight, 1.0f);
  // One request per member, the client's set id (0) passed on.
  EXPECT_EQ(CountKind(m2, "GET_DOCUMENTS_WITH_IDS"), 1);
  const std::string asked = LastOfKind(m2, "GET_DOCUMENTS_WITH_IDS");
  EXPECT_NE(asked.find("\"SET_ID\": 0"), std::string::npos) << asked;
}

// A member that lost its part of a set answers -60009: the client gets the
// folded error, and the set is stored again empty, its stats marked so that
// the same search asks the members again instead of serving the set.
TEST_F(DtarvinodFetch, AMemberThatLostItsSetMarksTheStoredSet) {
  MemberStandIn m1(Member(3, 0.9, 11));
  auto m2 = std::make_unique<MemberStandIn>(Member(2, 0.8, 21));
  Start({{1, &m1}, {2, m2.get()}});
  const Cparameter_t search = Search({"1.t1", "1.t2", "2.t1", "2.t2"});
  const Cparameter_t found = Ask("RETRIEVE", search);
  ASSERT_EQ(found.ERRCODE, 0) << found.ERRMSG;

  // Restarted on its port, the member knows none of its old sets.
  const int port = m2->port();
  m2.reset();
  m2 = std::make_unique<MemberStandIn>(Member(2, 0.8, 21), "127.0.0.1", port);
  const Cparameter_t page = Page(found.SET_ID, 0, 10);
  EXPECT_EQ(page.ERRCODE, 2 * -100000 - 60009);
  EXPECT_EQ(page.ERRMSG,
            "Server 2 error code=-60009 [error message=No such result set]");

  Cparameter_t which;
  which.SET_ID = found.SET_ID;
  const Cparameter_t info = Ask("GET_SET_INFO", which);
  EXPECT_EQ(info.ERRCODE, 0) << info.ERRMSG;
  EXPECT_EQ(info.TOTAL_DF, 0u);
  const Cparameter_t empty = Page(found.SET_ID, 0, 10);
  EXPECT_EQ(empty.ERRCODE, 0) << empty.ERRMSG;
  EXPECT_TRUE(empty.DOCUMENT.empty());
  EXPECT_EQ(CountKind(m1, "GET_DOCUMENTS_WITH_IDS"), 1);
  EXPECT_EQ(CountKind(*m2, "GET_DOCUMENTS_WITH_IDS"), 1);

  const Cparameter_t again = Ask("RETRIEVE", search);
  EXPECT_EQ(again.ERRCODE, 0) << again.ERRMSG;
  EXPECT_EQ(again.SET_ID, found.SET_ID);
  EXPECT_EQ(CountKind(m1, "RETRIEVE"), 2);
  EXPECT_EQ(CountKind(*m2, "RETRIEVE"), 1);
  EXPECT_EQ(Ids(Page(again.SET_ID, 0, 10)),
            (Names{"1:1", "2:1", "1:2", "2:2"}));
}

// A member that is down when a page is fetched: the page holds the others'
// documents, in set order, beside that member's folded error.
TEST_F(DtarvinodFetch, APageWithAMemberDownKeepsTheOthersDocuments) {
  MemberStandIn m1(Member(3, 0.9, 11));
  auto m2 = std::make_unique<MemberStandIn>(Member(2, 0.8, 21));
  Start({{1, &m1}, {2, m2.get()}});
  const Cparameter_t found =
      Ask("RETRIEVE", Search({"1.t1", "1.t2", "1.t3", "2.t1", "2.t2"}));
  ASSERT_EQ(found.ERRCODE, 0) << found.ERRMSG;
  m2.reset();
  const Cparameter_t page = Page(found.SET_ID, 0, 10);
  EXPECT_EQ(page.ERRCODE, 2 * -100000 - 1001);
  EXPECT_EQ(page.ERRMSG,
            "Server 2 error code=-1001 [error message=Connect Failure]");
  EXPECT_EQ(Ids(page), (Names{"1:1", "1:2", "1:3"}));
}

// How large a document is is the member's business: with ten documents
// allowed per list, a member's 3 MB document comes through a search (the
// member's hits are fetched whole) and a page.
TEST_F(DtarvinodFetch, AMembersBigDocumentComesThroughASearchAndAPage) {
  const std::string body = "apple " + std::string(3000000, 'x');
  MemberStandIn m1("{\"documents\":[{\"id\":1,\"table\":\"t1\","
                   "\"table_id\":1,\"weight\":0.5,\"sections\":{\"body\":\"" +
                   body + "\"}}]}"),
      m2(Member(1, 0.8, 21));
  Start({{1, &m1}, {2, &m2}}, {},
        "<RESULTSET MAX_RESULT_SIZE=\"10\"/>"
        "<RETRIEVE MAX_DOCUMENT_LIST_SIZE=\"10\"/>");
  const Cparameter_t found = Ask("RETRIEVE", Search({"1.t1", "2.t1"}));
  ASSERT_EQ(found.ERRCODE, 0) << found.ERRMSG;
  EXPECT_EQ(found.TOTAL_DF, 2u);
  EXPECT_EQ(CountKind(m1, "GET_BULK_DOCUMENTS_FROM_RESULT"), 1);

  const Cparameter_t page = Page(found.SET_ID, 0, 10);
  ASSERT_EQ(page.ERRCODE, 0) << page.ERRMSG;
  EXPECT_EQ(Ids(page), (Names{"2:1", "1:1"}));
  ASSERT_EQ(page.DOCUMENT.size(), 2u);
  ASSERT_EQ(page.DOCUMENT[1].Section.size(), 1u);
  EXPECT_TRUE(page.DOCUMENT[1].Section[0].Section_Value == body);
}

TEST_F(DtarvinodFetch, DatabaseInfoNamesSchemasAfterTheirMembers) {
  const std::string books =
      "\"schemas\":[{\"schema_name\":\"books\",\"alias\":\"B\","
      "\"total_document_no\":7,\"tables\":[{\"name\":\"t\",\"alias\":\"T\","
      "\"id\":4,\"document_no\":7}],\"basic_sections\":[{\"name\":\"title\"}]}]";
  MemberStandIn m2(MemberFixture(1, 0.9, 0.1, books)),
      m1(MemberFixture(1, 0.9, 0.1, books)),
      minus3(MemberFixture(1, 0.9, 0.1, books)), bare(MemberFixture(1));
  Start({{2, &m2}, {1, &m1}, {-3, &minus3}, {4, &bare}}, {5});

  auto names = [](const Cparameter_t& answer) {
    Names out;
    for (const Cschema_info_t& s : answer.SCHEMA_INFO) {
      out.push_back(s.Schema_Name);
      for (const Ctable_info_t& t : s.Table_Info) out.push_back(t.Table_Name);
    }
    return out;
  };
  const Cparameter_t before = Ask("GET_DB_INFO", Cparameter_t());
  ASSERT_EQ(before.ERRCODE, 0) << before.ERRMSG;
  EXPECT_EQ(names(before),
            (Names{"-3.books", "-3.t", "1.books", "1.t", "2.books", "2.t"}));
  const Cschema_info_t& one = before.SCHEMA_INFO.at(1);
  EXPECT_EQ(one.Alias, "B");
  EXPECT_EQ(one.Total_Document_No, 7u);
  EXPECT_EQ(one.Table_Info.at(0).Alias, "T");
  EXPECT_EQ(one.Table_Info.at(0).Table_Id, 4);
  ASSERT_EQ(one.Basic_Section.size(), 1u);
  EXPECT_EQ(one.Basic_Section[0].Section_Name, "title");

  // The member that was down at start-up is asked again and now answers;
  // the members known since start-up are not asked again.
  MemberStandIn m5(MemberFixture(1, 0.9, 0.1, books), "127.0.0.1",
                   down_ports_.at(0));
  const Cparameter_t after = Ask("GET_DB_INFO", Cparameter_t());
  EXPECT_EQ(names(after), (Names{"-3.books", "-3.t", "1.books", "1.t",
                                 "2.books", "2.t", "5.books", "5.t"}));
  EXPECT_EQ(CountKind(m1, "GET_DB_INFO"), 1);
  EXPECT_EQ(CountKind(bare, "GET_DB_INFO"), 3);
}

TEST_F(DtarvinodFetch, SetInfoDescribesSearchAndSearchInResultSets) {
  MemberStandIn m1(Member(3, 0.9, 11)), m2(Member(2, 0.8, 21));
  Start({{1, &m1}, {2, &m2}});
  Cparameter_t search = Search({"1.t1", "2.t1"});
  search.SPACE_OPERATOR = 2;
  const Cparameter_t found = Ask("RETRIEVE", search);
  ASSERT_EQ(found.ERRCODE, 0) << found.ERRMSG;
  Cparameter_t within;
  within.QUERY = "0";
  within.METHOD = 0;
  within.SET_ID = found.SET_ID;
  const Cparameter_t narrowed = Ask("RETRIEVE_IN_RESULT", within);
  ASSERT_EQ(narrowed.ERRCODE, 0) << narrowed.ERRMSG;

  Cparameter_t ask;
  ask.SET_ID = found.SET_ID;
  const Cparameter_t info = Ask("GET_SET_INFO", ask);
  ASSERT_EQ(info.ERRCODE, 0) << info.ERRMSG;
  EXPECT_EQ(info.QUERY, "apple");
  EXPECT_EQ(info.TABLE_NAME, (Names{"1.t1", "2.t1"}));
  EXPECT_EQ(info.METHOD, 1);
  EXPECT_EQ(info.SPACE_OPERATOR, 2);
  EXPECT_EQ(info.TOTAL_DF, found.TOTAL_DF);
  EXPECT_EQ(info.ESTIMATED_TOTAL_DF, found.ESTIMATED_TOTAL_DF);
  EXPECT_EQ(info.EXTENDED_QUERY, found.EXTENDED_QUERY);

  // The same description without the totals, which its answer does not carry.
  const Cparameter_t meta = Ask("GET_META_INFO_QUERY", ask);
  ASSERT_EQ(meta.ERRCODE, 0) << meta.ERRMSG;
  EXPECT_EQ(meta.QUERY, "apple");
  EXPECT_EQ(meta.TABLE_NAME, (Names{"1.t1", "2.t1"}));
  EXPECT_EQ(meta.EXTENDED_QUERY, found.EXTENDED_QUERY);
  EXPECT_EQ(meta.TOTAL_DF, 0u);

  ask.SET_ID = narrowed.SET_ID;
  const Cparameter_t inner = Ask("GET_SET_INFO", ask);
  ASSERT_EQ(inner.ERRCODE, 0) << inner.ERRMSG;
  EXPECT_EQ(inner.QUERY, "0");
  EXPECT_EQ(inner.METHOD, 0);
  EXPECT_TRUE(inner.TABLE_NAME.empty());
  EXPECT_EQ(inner.TOTAL_DF, narrowed.TOTAL_DF);

  for (unsigned missing : {0u, 999u}) {
    ask.SET_ID = missing;
    for (const char* kind : {"GET_SET_INFO", "GET_META_INFO_QUERY"}) {
      const Cparameter_t refused = Ask(kind, ask);
      EXPECT_EQ(refused.ERRCODE, -8103) << kind << " " << missing;
      EXPECT_EQ(refused.ERRMSG, "Failed to Set_meta");
    }
  }
}

}  // namespace

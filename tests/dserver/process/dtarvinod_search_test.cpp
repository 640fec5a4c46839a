// Searches end to end: a client asks the real dtarvinod, which asks its
// stand-in members listed in PLOX.xml, merges, stores and answers.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../member_fixture.h"
#include "member_servers.h"
#include "support/TempDir.h"

namespace {

class DtarvinodSearch : public DtarvinodWithMembers {};

TEST_F(DtarvinodSearch, SearchesAreMergedStoredAndServedAgain) {
  MemberStandIn m1(MemberFixture(3, 0.9, 0.3, "\"first_set_id\":11"));
  MemberStandIn m2(MemberFixture(2, 0.8, 0.3, "\"first_set_id\":21"));
  MemberStandIn m3(MemberFixture(1, 0.7, 0.3, "\"extended_query\":\"apple|APPLE\""));
  Start({{1, &m1}, {2, &m2}, {3, &m3}});

  const Cparameter_t request =
      Search({"1.t1", "1.t2", "1.t3", "2.t1", "2.t2", "3.t1"});
  Cparameter_t first = Ask("RETRIEVE", request);
  ASSERT_EQ(first.ERRCODE, 0) << first.ERRMSG;
  EXPECT_NE(first.SET_ID, 0u);
  EXPECT_EQ(first.TOTAL_DF, 6u);
  EXPECT_EQ(first.ESTIMATED_TOTAL_DF, 6u);
  EXPECT_EQ(first.EXTENDED_QUERY,
            "<Extended_Query server_id=\"1\">apple</Extended_Query>"
            "<Extended_Query server_id=\"2\">apple</Extended_Query>"
            "<Extended_Query server_id=\"3\">apple|APPLE</Extended_Query>");

  Cparameter_t again = Ask("RETRIEVE", request);
  EXPECT_EQ(again.ERRCODE, 0);
  EXPECT_EQ(again.SET_ID, first.SET_ID);
  EXPECT_EQ(again.TOTAL_DF, 6u);
  EXPECT_EQ(again.EXTENDED_QUERY, "");
  for (MemberStandIn* m : {&m1, &m2, &m3}) {
    EXPECT_EQ(CountKind(*m, "RETRIEVE"), 1);
    EXPECT_EQ(CountKind(*m, "CHECK_DIRTY_SET"), 1);
  }

  // A search within the stored set, each member searching its own part.
  Cparameter_t within;
  within.QUERY = "1";
  within.METHOD = 0;
  within.SET_ID = first.SET_ID;
  Cparameter_t narrowed = Ask("RETRIEVE_IN_RESULT", within);
  EXPECT_EQ(narrowed.ERRCODE, 0) << narrowed.ERRMSG;
  EXPECT_EQ(narrowed.TOTAL_DF, 2u);
  EXPECT_EQ(CountKind(m3, "RETRIEVE_IN_RESULT"), 1);

  Cparameter_t multiple = Search({"1.t1", "1.t2", "2.t1"}, 0);
  multiple.GROUP_COUNT = {2, 1};
  Cparameter_t groups = Ask("MULTIPLE_RETRIEVE", multiple);
  EXPECT_EQ(groups.ERRCODE, 0) << groups.ERRMSG;
  ASSERT_EQ(groups.DOCUMENT_GROUP.size(), 2u);
  EXPECT_EQ(groups.DOCUMENT_GROUP[0].Df_Per_Group, 2u);
  EXPECT_EQ(groups.DOCUMENT_GROUP[1].Df_Per_Group, 1u);

  // A table without its server id is refused before any member is asked.
  const int asked = CountKind(m1, "RETRIEVE");
  Cparameter_t refused = Ask("RETRIEVE", Search({"1.t1", "news"}));
  EXPECT_EQ(refused.ERRCODE, -1202);
  EXPECT_EQ(refused.ERRMSG,
            "dTARVINO Table name format should be SERVER_ID.TABLE_NAME");
  EXPECT_EQ(CountKind(m1, "RETRIEVE"), asked);

  // The integrated road answers the members' groups and stores nothing.
  Cparameter_t integrate = Search({"1.t1", "2.t1"});
  integrate.INTEGRATE.Is_Used = true;
  Cparameter_t integrated = Ask("RETRIEVE", integrate);
  EXPECT_EQ(integrated.ERRCODE, 0) << integrated.ERRMSG;
  ASSERT_EQ(integrated.DOCUMENT_GROUP.size(), 2u);
  EXPECT_EQ(integrated.DOCUMENT_GROUP[1].Document.at(0).Server_Id, 2);
  EXPECT_EQ(integrated.SET_ID, 0u);
}

// Many clients at once over members that are down, slow, closing or
// failing: every search is answered, each with the code its members earn.
TEST_F(DtarvinodSearch, ConcurrentSearchesOverFaultyMembersAreAllAnswered) {
  MemberStandIn ok(MemberFixture(2, 0.9, 0.3));
  MemberStandIn slow(MemberFixture(2, 0.8, 0.3, "\"faults\":{\"RETRIEVE\":{\"delay\":1}}"));
  MemberStandIn busy(MemberFixture(1, 0.7, 0.3, "\"faults\":{\"*\":{\"error\":-1105}}"));
  MemberStandIn failing(
      MemberFixture(1, 0.7, 0.3, "\"faults\":{\"RETRIEVE\":{\"error\":-2001}}"));
  MemberStandIn closing(MemberFixture(1, 0.7, 0.3, "\"faults\":{\"*\":{\"close\":true}}"));
  Start({{1, &ok}, {2, &slow}, {3, &busy}, {5, &failing}, {6, &closing}}, {4});

  struct Case {
    std::vector<std::string> tables;
    int code;
  };
  const std::vector<Case> cases = {
      {{"1.t1", "2.t1"}, 0},
      {{"1.t1", "4.t1"}, 0},  // down: left out
      {{"1.t1", "3.t1"}, 0},  // busy: left out
      {{"1.t1", "5.t1"}, 5 * -100000 - 2001},
      {{"6.t1", "1.t1"}, 6 * -100000 - 1007},
  };
  constexpr int kSearches = 200, kClients = 16;
  std::atomic<int> next{0}, answered{0}, wrong{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&] {
      for (int i; (i = next++) < kSearches;) {
        const Case& expected = cases[static_cast<std::size_t>(i) % cases.size()];
        Cparameter_t request = Search(expected.tables);
        request.QUERY = "apple";
        request.SPACE_OPERATOR = i;  // every search a key of its own
        ClientLIB client("127.0.0.1", files_.port(), false);
        Cparameter_t answer;
        const int status = client.Request("RETRIEVE", request, answer);
        if (status == 0 || status == 6) ++answered;
        if (answer.ERRCODE != expected.code) ++wrong;
      }
    });
  }
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(answered.load(), kSearches);
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(DtarvinodSearch, AllTablesAsks256MembersAndRefuses257) {
  MemberStandIn a(MemberFixture(1, 0.9, 0.3)), b(MemberFixture(1, 0.8, 0.3));
  std::vector<std::pair<int, MemberStandIn*>> members;
  for (int id = 1; id <= 257; ++id) members.push_back({id, id % 2 ? &a : &b});
  Start(members);
  Cparameter_t refused = Ask("RETRIEVE", Search({"_TARVINO_ALL_TABLES_"}));
  EXPECT_EQ(refused.ERRCODE, -7013);
  EXPECT_EQ(CountKind(a, "RETRIEVE") + CountKind(b, "RETRIEVE"), 0);
}

// A search within a stored set and a sort of it, when every member that
// holds a part of the set is down, are errors, not empty results, and leave
// nothing stored.
TEST_F(DtarvinodSearch, WithinAndSortWithEveryMemberDownAreErrors) {
  auto m1 = std::make_unique<MemberStandIn>(MemberFixture(2, 0.9, 0.3));
  auto m2 = std::make_unique<MemberStandIn>(MemberFixture(2, 0.8, 0.3));
  Start({{1, m1.get()}, {2, m2.get()}});
  const Cparameter_t source = Ask("RETRIEVE", Search({"1.t1", "2.t1"}));
  ASSERT_EQ(source.ERRCODE, 0) << source.ERRMSG;
  m1.reset();
  m2.reset();

  Cparameter_t within;
  within.QUERY = "apple";
  within.SET_ID = source.SET_ID;
  Cparameter_t sort = within;
  sort.SECTION_NAMELIST = {"body"};
  for (const auto& [kind, request] :
       {std::pair{"RETRIEVE_IN_RESULT", within},
        std::pair{"SORT_BY_SECTION", sort}}) {
    const Cparameter_t answer = Ask(kind, request);
    EXPECT_EQ(answer.ERRCODE, -100000 - 1001) << kind << answer.ERRMSG;
    EXPECT_TRUE(answer.ERRMSG.starts_with("Server 1 error code=-1001"))
        << kind << answer.ERRMSG;
    EXPECT_EQ(answer.SET_ID, 0u) << kind;
  }
  // Set numbers are given in turn: none was given after the source's.
  Cparameter_t next;
  next.SET_ID = source.SET_ID + 1;
  EXPECT_NE(Ask("GET_SET_INFO", next).ERRCODE, 0);
  EXPECT_EQ(Ask("GET_SET_INFO", within).ERRCODE, 0);
}

// A member that took new documents reports the sets made before as
// changed, so the same search through dtarvinod finds them instead of
// answering its stored set.
TEST_F(DtarvinodSearch, ASearchAfterAnImportIntoAMemberFindsTheNewDocuments) {
  MemberStandIn member(R"({"schemas": [{"schema_name": "news",
      "tables": [{"name": "t1", "id": 1}], "primary_sections": ["ID"]}],
      "documents": [{"id": 1, "table": "t1", "weight": 0.5,
                     "sections": {"ID": "a1", "TITLE": "apple pie"}}]})");
  Start({{1, &member}});
  const Cparameter_t request = Search({"1.t1"});
  const Cparameter_t before = Ask("RETRIEVE", request);
  ASSERT_EQ(before.ERRCODE, 0) << before.ERRMSG;
  EXPECT_EQ(before.TOTAL_DF, 1u);

  TempDir docs;
  WriteText(docs.str() + "/new.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DOCGRP>\n"
            "<DOCUMENT action=\"insert\" table=\"t1\">\n<ID>a2</ID>\n"
            "<TITLE>apple tart</TITLE>\n</DOCUMENT>\n</DOCGRP>\n");
  const ProgramResult import = RunProgram(
      BinPath("tarvino_import"),
      {"-ip=127.0.0.1", "-port=" + std::to_string(member.port()),
       "-f=" + docs.str() + "/new.xml", "-EXECUTE"});
  ASSERT_EQ(import.exit_status, 0) << import.out << import.err;

  const Cparameter_t after = Ask("RETRIEVE", request);
  ASSERT_EQ(after.ERRCODE, 0) << after.ERRMSG;
  EXPECT_EQ(after.TOTAL_DF, 2u);
  EXPECT_EQ(after.SET_ID, before.SET_ID);  // refreshed under its number
  Cparameter_t page;
  page.SET_ID = after.SET_ID;
  page.COUNTER = 10;
  EXPECT_EQ(Ids(Ask("GET_DOCUMENTS_FROM_RESULT", page)),
            (std::vector<std::string>{"1:1", "1:2"}));
}

// One query goes to every member asked. Texts that together pass the
// message cap are refused before any member is asked; within it, each
// member is sent the whole query and its echo comes back unchanged.
TEST_F(DtarvinodSearch, AQueryTooLargeForItsMembersIsRefusedBeforeAnyIsAsked) {
  MemberStandIn a(MemberFixture(1));
  std::vector<std::pair<int, MemberStandIn*>> members;
  for (int id = 1; id <= 256; ++id) members.push_back({id, &a});
  Start(members);

  // Some 340 KB on the wire, 256 times: past the 64 MiB cap.
  Cparameter_t search = Search({"_TARVINO_ALL_TABLES_"});
  search.QUERY = std::string(256 << 10, 'q');
  const Cparameter_t refused = Ask("RETRIEVE", search);
  EXPECT_EQ(refused.ERRCODE, -7013);
  EXPECT_EQ(CountKind(a, "RETRIEVE"), 0);
  EXPECT_TRUE(WaitFor([&] {
    return server_->Output().find("# of Requests are over the message size: ") !=
           std::string::npos;
  })) << server_->Output();

  // Sixteen of them take some 5.5 MB.
  search.TABLE_NAME.clear();
  std::string echoes;
  for (int id = 1; id <= 16; ++id) {
    search.TABLE_NAME.push_back(std::to_string(id) + ".t1");
    echoes += "<Extended_Query server_id=\"" + std::to_string(id) + "\">" +
              search.QUERY + "</Extended_Query>";
  }
  const Cparameter_t answered = Ask("RETRIEVE", search);
  ASSERT_EQ(answered.ERRCODE, 0) << answered.ERRMSG;
  EXPECT_TRUE(answered.EXTENDED_QUERY == echoes);
  int whole = 0;
  for (const std::string& line : a.LogLines())
    whole += line.find("\"kind\": \"RETRIEVE\"") != std::string::npos &&
             line.find(search.QUERY) != std::string::npos;
  EXPECT_EQ(whole, 16);
}

}  // namespace

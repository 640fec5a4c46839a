// ClientLIB against the Python stand-in member server on loopback: every
// status with its code, text and line, and the request and answer fields
// crossing between the C++ and the Python codec.
#include "common/ClientLIB.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/Loopback.h"
#include "support/MemberStandIn.h"

namespace {

using nlohmann::json;

// Documents 1 and 3 have 서울 in their titles and document 2 does not, though it weighs most. A
// search for 서울 therefore finds two documents, and by weight 3 (0.5) comes before 1 (0.25).
const json kFixture = {
    {"db_name", "news"},
    {"db_description", "뉴스 기사"},
    {"server_type", 1},
    {"schemas",
     {{{"schema_name", "news"},
       {"total_document_no", 3},
       {"tables", {{{"name", "t1"}, {"id", 4}, {"document_no", 3}}}},
       {"basic_sections", {{{"name", "title"}, {"hanja", true}}}},
       {"primary_sections", {"id"}}}}},
    {"documents",
     {{{"id", 1}, {"table", "t1"}, {"weight", 0.25}, {"primary_key", "a1"},
       {"sections", {{"title", "서울 날씨"}, {"year", "2001"}}}},
      {{"id", 2}, {"table", "t1"}, {"weight", 0.75}, {"primary_key", "a2"},
       {"sections", {{"title", "부산 날씨"}, {"year", "1999"}}}},
      {{"id", 3}, {"table", "t1"}, {"weight", 0.5}, {"primary_key", "a3"},
       {"sections", {{"title", "서울 교통"}, {"year", "2005"}}}}}},
};

// Works on a copy, so kFixture stays free of faults for the other cases. Faults are keyed by
// request kind, or by "*" for every kind.
json WithFaults(const json& faults) {
  json f = kFixture;
  f["faults"] = faults;
  return f;
}

// One entry per request the member received, in order of arrival, so both the size and the
// positions can be checked.
std::vector<json> Log(const MemberStandIn& member) {
  std::vector<json> out;
  for (const std::string& line : member.LogLines())
    out.push_back(json::parse(line));
  return out;
}

// Ends the capture begun with CaptureStdout. Google Test allows one stdout capture at a time, so
// each row must call this before the next row starts its own.
std::string CapturedStdout() {
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// An empty part is found in any text, so a row with an empty line puts no condition on the output.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ClientLIB, SearchFetchAndSchemasCrossBothCodecs) {
  MemberStandIn member(kFixture.dump());
  ClientLIB client("127.0.0.1", member.port(), true);

  Cparameter_t request, answer;
  request.TABLE_NAME = {"t1"};
  request.QUERY = "서울";
  request.METHOD = 1;
  request.INTEGRATE.Counter = 9;
  ASSERT_EQ(client.Request("RETRIEVE", request, answer), 0);
  EXPECT_EQ(answer.TOTAL_DF, 2u);
  EXPECT_EQ(answer.EXTENDED_QUERY, "서울");
  EXPECT_FALSE(client.message);  // nothing kept between requests

  // The copy still carries the table and query of the search, but it is SET_ID from the answer
  // that ties the fetch to the stored result.
  Cparameter_t fetch = request, docs;
  fetch.SET_ID = answer.SET_ID;
  fetch.COUNTER = 10;
  fetch.SECTION_NAMELIST = {"year"};
  ASSERT_EQ(client.Request("GET_BULK_DOCUMENTS_FROM_RESULT", fetch, docs), 0);
  ASSERT_EQ(docs.DOCUMENT.size(), 2u);
  EXPECT_EQ(docs.DOCUMENT[0].Document_Id, 3u);  // by weight
  EXPECT_EQ(docs.DOCUMENT[0].Table_Id, 4);
  EXPECT_FLOAT_EQ(docs.DOCUMENT[0].Weight, 0.5f);
  EXPECT_EQ(docs.DOCUMENT[0].Primary_Key, "a3");
  // Document 3 has a title and a year. SECTION_NAMELIST asked for the year alone, so one section
  // comes back.
  ASSERT_EQ(docs.DOCUMENT[0].Section.size(), 1u);
  EXPECT_EQ(docs.DOCUMENT[0].Section[0].Section_Value, "2005");
  EXPECT_EQ(docs.DOCUMENT[1].Document_Id, 1u);

  Cparameter_t ids, by_id;
  ids.DOCUMENT.resize(1);
  // 4 is the id the fixture gives table t1. No section list is set here, so the title comes back
  // as the first section.
  ids.DOCUMENT[0].Table_Id = 4;
  ids.DOCUMENT[0].Document_Id = 2;
  ASSERT_EQ(client.Request("GET_DOCUMENTS_WITH_IDS", ids, by_id), 0);
  ASSERT_EQ(by_id.DOCUMENT.size(), 1u);
  EXPECT_EQ(by_id.DOCUMENT[0].Section[0].Section_Value, "부산 날씨");

  Cparameter_t info;
  ASSERT_EQ(client.Request("GET_DB_INFO", Cparameter_t(), info), 0);
  EXPECT_EQ(info.DB_NAME, "news");
  EXPECT_EQ(info.DB_DESCRIPTION, "뉴스 기사");
  ASSERT_EQ(info.SCHEMA_INFO.size(), 1u);
  const Cschema_info_t& schema = info.SCHEMA_INFO[0];
  EXPECT_EQ(schema.Total_Document_No, 3u);
  ASSERT_EQ(schema.Table_Info.size(), 1u);
  EXPECT_EQ(schema.Table_Info[0].Table_Name, "t1");
  EXPECT_EQ(schema.Table_Info[0].Table_Id, 4);
  ASSERT_EQ(schema.Basic_Section.size(), 1u);
  EXPECT_TRUE(schema.Basic_Section[0].Hanja);
  ASSERT_EQ(schema.Primary_Section.size(), 1u);
  EXPECT_EQ(schema.Primary_Section[0].Primary_Section_Name, "id");

  // What the member read of the C++ requests.
  std::vector<json> log = Log(member);
  // One entry for each of the four calls above: the search, the bulk fetch, the fetch by ids and
  // the database info.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0]["kind"], "RETRIEVE");
  EXPECT_EQ(log[0]["version"], "3.1.30_DTARVINO");
  EXPECT_EQ(log[0]["peer"], "127.0.0.1");
  EXPECT_EQ(log[0]["request"]["TABLE_NAME"], json({"t1"}));
  EXPECT_EQ(log[0]["request"]["QUERY"], "서울");
  EXPECT_EQ(log[0]["request"]["METHOD"], 1);
  EXPECT_EQ(log[0]["request"]["INTEGRATE"]["COUNTER"], 9);
  // GROUP_TYPE is not assigned in this test, so 1 is what an untouched request sends. COUNTER
  // shows the 9 set above.
  EXPECT_EQ(log[0]["request"]["INTEGRATE"]["GROUP_TYPE"], 1);
  EXPECT_EQ(log[1]["request"]["SECTION_NAMELIST"], json({"year"}));
  EXPECT_EQ(log[2]["request"]["DOCUMENT"][0]["DOCUMENT_ID"], 2);
}

// The stand-in's stored-set kinds, which the server's handlers rely on.
TEST(ClientLIB, SearchWithinSortAndDirtyCheckOnStoredSets) {
  json fixture = kFixture;
  // Sets are numbered from 1 as they are stored: the search makes 1, the narrowing 2 and the sort
  // 3. Adding a request that stores a set before the sort would shift the number marked dirty
  // here.
  fixture["dirty_sets"] = {3};
  MemberStandIn member(fixture.dump());
  ClientLIB client("127.0.0.1", member.port(), true);
  Cparameter_t all, found;
  all.TABLE_NAME = {"_TARVINO_ALL_TABLES_"};
  ASSERT_EQ(client.Request("RETRIEVE", all, found), 0);  // set 1
  EXPECT_EQ(found.TOTAL_DF, 3u);

  // The copy keeps the all-tables name, and SET_ID limits the search to the three documents
  // already found. The query then leaves documents 1 and 3.
  Cparameter_t within = all, narrowed;
  within.SET_ID = found.SET_ID;
  within.QUERY = "서울";
  ASSERT_EQ(client.Request("RETRIEVE_IN_RESULT", within, narrowed), 0);  // 2
  EXPECT_EQ(narrowed.TOTAL_DF, 2u);

  Cparameter_t sort, sorted;
  sort.SET_ID = narrowed.SET_ID;
  sort.SECTION_NAMELIST = {"year"};
  sort.SORTING_KEY_TYPE = 1;
  // With ORDER true the larger year comes first.
  sort.ORDER = true;
  ASSERT_EQ(client.Request("SORT_BY_SECTION", sort, sorted), 0);  // set 3
  Cparameter_t fetch = sort, docs;
  // The copy still points at the narrowed set, so the id has to be replaced to read the sorted
  // one.
  fetch.SET_ID = sorted.SET_ID;
  ASSERT_EQ(client.Request("GET_BULK_DOCUMENTS_FROM_RESULT", fetch, docs), 0);
  ASSERT_EQ(docs.DOCUMENT.size(), 2u);
  EXPECT_EQ(docs.DOCUMENT[0].Document_Id, 3u);  // 2005 before 2001
  EXPECT_EQ(docs.DOCUMENT[1].Document_Id, 1u);

  // Set 2 is checked as well, so a member that called every set dirty would fail.
  for (uint32_t set : {2u, 3u}) {
    Cparameter_t check, dirty;
    check.SET_ID = set;
    ASSERT_EQ(client.Request("CHECK_DIRTY_SET", check, dirty), 0);
    EXPECT_EQ(dirty.FLAG, set == 3u) << set;
  }
}

TEST(ClientLIB, StatusesCodesTextsAndLines) {
  MemberStandIn member(kFixture.dump());
  // status is what Request returns: 0 for success, 3 when no answer arrives, 4 when the answer
  // cannot be used, 6 when the member itself reports an error. errcode and errmsg are read from
  // the answer structure, which the client fills in even when nothing usable arrived.
  struct Row {
    const char* name;
    json faults;
    bool distributed;
    int status;
    int errcode;
    std::string errmsg;
    std::string line;  // a line the client prints, empty for none expected
    // Rows that leave this out get the normal limit. Only the last row sets it, to 64, so that an
    // otherwise good answer is refused for its size.
    std::size_t max_answer_body = kMaxAnswerBody;
  };
  // An unparsable answer and an oversized one share status 4, code -1004 and text, and only the
  // printed line tells them apart. The two version rows use the same fault and differ only in the
  // distributed flag, which turns the refusal into a success.
  const Row rows[] = {
      {"answer", json::object(), false, 0, 0, "", ""},
      {"closed without answer", {{"*", {{"close", true}}}}, false, 3, -1007,
       "Message Exchanging Error (Server maybe down)", "Exchange Message Error..\n"},
      {"unparsable answer", {{"*", {{"raw", "<Message><Body>"}}}}, false, 4,
       -1004, "Server Message Error", "Message Parsing Error..\n"},
      {"version refused", {{"*", {{"version", "3.2.30"}}}}, false, 4, -1009,
       "Protocol Version is not matchable with peer", "ff\n"},
      {"any version when distributed", {{"*", {{"version", "3.2.30"}}}}, true,
       0, 0, "", ""},
      {"error answer", {{"*", {{"error", -2001}, {"errmsg", "busy"}}}}, false,
       6, -2001, "busy", ""},
      {"answer larger than the handle takes", json::object(), false, 4, -1004,
       "Server Message Error", "Message Size Error..\n", 64},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Changes the faults of the running member, so all rows use one process and one port.
    member.SetFixture(WithFaults(row.faults).dump());
    ClientLIB client("127.0.0.1", member.port(), row.distributed);
    client.max_answer_body = row.max_answer_body;
    Cparameter_t answer;
    testing::internal::CaptureStdout();
    EXPECT_EQ(client.Request("CHECK_STATUS", Cparameter_t(), answer), row.status);
    std::string out = CapturedStdout();
    EXPECT_EQ(answer.ERRCODE, row.errcode);
    EXPECT_EQ(answer.ERRMSG, row.errmsg);
    EXPECT_TRUE(Contains(out, row.line)) << out;
    if (row.status == 0) {
      EXPECT_TRUE(answer.FLAG);
    }
  }
}

TEST(ClientLIB, ConnectFailures) {
  // Nothing listens on this port, so connecting is refused at once. 111 in the expected line is
  // Linux's ECONNREFUSED.
  const int closed_port = ClosedPort();
  // This listener leaves the connection attempt unanswered, which leads to the time-out instead of
  // a refusal.
  DroppingListener full = ListenDropping();
  struct Row {
    const char* name;
    int port;
    std::string source;
    int errcode;
    std::string errmsg;
    std::string line;
  };
  // The last row also uses the closed port but expects -1002 and not -1001: the bad source address
  // must fail before any connection is tried.
  const Row rows[] = {
      {"refused", closed_port, "", -1001, "Connect Failure", "ERROR : 111\n"},
      {"time-out", full.listener.port, "", -1010, "Server maybe Busy",
       "connect time out\n"},
      {"cannot set up", closed_port, "not-an-address", -1002, "Socket Error",
       "ERROR\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClientLIB client("127.0.0.1", row.port, false);
    client.source_address = row.source;
    Cparameter_t answer;
    testing::internal::CaptureStdout();
    // All connect failures return 2, so a caller has to read ERRCODE to tell them apart.
    EXPECT_EQ(client.Request("CHECK_STATUS", Cparameter_t(), answer), 2);
    std::string out = CapturedStdout();
    EXPECT_EQ(answer.ERRCODE, row.errcode);
    EXPECT_EQ(answer.ERRMSG, row.errmsg);
    EXPECT_TRUE(Contains(out, row.line)) << out;
  }
}

TEST(ClientLIB, TableCheckBeforeAnythingIsSent) {
  MemberStandIn member(kFixture.dump());
  ClientLIB client("127.0.0.1", member.port(), false);
  struct Row {
    const char* kind;
    int status;
    bool printed;
  };
  // Every request goes out with an empty TABLE_NAME. The first four kinds need a table and stop
  // with status 1, and just two of those print a message. Sorting works on a stored set, so it
  // passes the check and gets its error from the member.
  const Row rows[] = {
      {"RETRIEVE", 1, true},
      {"GET_TABLE_INFO", 1, true},
      {"RETRIEVE_SIMILAR_DOCUMENTS", 1, false},
      {"GET_DOCUMENTS_WITH_PRIMARY_KEY", 1, false},
      {"SORT_BY_SECTION", 6, false},  // sent; the member knows no set 0
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    Cparameter_t answer;
    testing::internal::CaptureStdout();
    EXPECT_EQ(client.Request(row.kind, Cparameter_t(), answer), row.status);
    std::string out = CapturedStdout();
    // Compared for equality, so the kinds that should stay silent fail if they print the message.
    EXPECT_EQ(Contains(out, "parameter error"), row.printed);
    if (row.status == 1) {
      EXPECT_EQ(answer.ERRCODE, -1005);
      EXPECT_EQ(answer.ERRMSG, "Invalid Parameter");
    }
  }
  std::vector<json> log = Log(member);
  // A single entry proves that the four refused requests never reached the member.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0]["kind"], "SORT_BY_SECTION");
}

TEST(ClientLIB, BulkAnswers) {
  MemberStandIn member(kFixture.dump());
  const std::string kind = "GET_BULK_DOCUMENTS_FROM_RESULT";
  struct Row {
    const char* name;
    json faults;
    int status;
    int errcode;
    std::string errmsg;
    size_t documents;
  };
  // The faults are keyed by the bulk kind and not by "*", so the search that makes the set still
  // succeeds. A missing document is no error to the client: dropping one of three gives status 0
  // with two documents, and callers must compare the count themselves.
  const Row rows[] = {
      {"error answer is the member's error",
       {{kind, {{"error", -60009}, {"errmsg", "gone"}}}}, 6, -60009, "gone", 0},
      {"no Version tag", {{kind, {{"raw", "<Message></Message>"}}}}, 6, -1004,
       "Server message has no <Version> tag", 0},
      {"documents in another order", {{kind, {{"reverse", true}}}}, 0, 0, "", 3},
      {"one document dropped", {{kind, {{"drop", 1}}}}, 0, 0, "", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    member.SetFixture(WithFaults(row.faults).dump());
    ClientLIB client("127.0.0.1", member.port(), true);
    Cparameter_t search, found;
    search.TABLE_NAME = {"t1"};
    ASSERT_EQ(client.Request("RETRIEVE", search, found), 0);
    // The search request is reused for the fetch, with only the set id filled in.
    search.SET_ID = found.SET_ID;
    Cparameter_t answer;
    EXPECT_EQ(client.Request(kind, search, answer), row.status);
    EXPECT_EQ(answer.ERRCODE, row.errcode);
    EXPECT_EQ(answer.ERRMSG, row.errmsg);
    EXPECT_EQ(answer.DOCUMENT.size(), row.documents);
  }
}

TEST(ClientLIB, TenThousandDocumentBulkAnswer) {
  json fixture = kFixture;
  fixture["documents"] = json::array();
  constexpr int kDocs = 10000;
  for (int i = 1; i <= kDocs; ++i) {
    // The weight 1.0 / i falls as i grows, so the order by weight is also the order by id, and
    // position i in the answer must hold id i + 1.
    fixture["documents"].push_back(
        {{"id", i}, {"table", "t1"}, {"weight", 1.0 / i},
         {"primary_key", "k" + std::to_string(i)},
         {"sections", {{"title", "제목 " + std::to_string(i)}, {"n", std::to_string(i)}}}});
  }
  MemberStandIn member(fixture.dump());
  ClientLIB client("127.0.0.1", member.port(), true);
  Cparameter_t search, found;
  search.TABLE_NAME = {"t1"};
  search.METHOD = 1;
  ASSERT_EQ(client.Request("RETRIEVE", search, found), 0);
  ASSERT_EQ(found.TOTAL_DF, static_cast<uint32_t>(kDocs));
  search.SET_ID = found.SET_ID;
  // Asks for the whole set in a single answer, so the size of that answer is what is being tried.
  search.COUNTER = kDocs;
  Cparameter_t answer;
  ASSERT_EQ(client.Request("GET_BULK_DOCUMENTS_FROM_RESULT", search, answer), 0);
  ASSERT_EQ(answer.DOCUMENT.size(), static_cast<size_t>(kDocs));
  for (int i = 0; i < kDocs; ++i) {
    const Cdocument_t& d = answer.DOCUMENT[i];
    // ASSERT stops at the first mismatch, where EXPECT could report thousands of them.
    ASSERT_EQ(d.Document_Id, static_cast<uint32_t>(i + 1));
    ASSERT_EQ(d.Primary_Key, "k" + std::to_string(i + 1));
    ASSERT_EQ(d.Section.size(), 2u);
    // The JSON library keeps object keys sorted, so "n" arrives before "title" although the
    // fixture lists it second.
    ASSERT_EQ(d.Section[0].Section_Value, std::to_string(i + 1));  // "n"
    ASSERT_EQ(d.Section[1].Section_Value, "제목 " + std::to_string(i + 1));
  }
}

TEST(ClientLIB, ConnectsFromTheGivenSourceAddress) {
  MemberStandIn member(kFixture.dump());
  ClientLIB client("127.0.0.1", member.port(), false);
  client.source_address = "127.0.0.2";
  Cparameter_t answer;
  ASSERT_EQ(client.Request("CHECK_STATUS", Cparameter_t(), answer), 0);
  EXPECT_EQ(Log(member).at(0)["peer"], "127.0.0.2");
}

}  // namespace

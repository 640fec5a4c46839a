#include <gtest/gtest.h>

#include "common/ClientLIB.h"
#include "ImportFixture.h"

namespace {

// Covers a comment of several lines before the declaration and the encoding name without a hyphen.
// The title is escaped twice: &amp;lt; becomes &lt; and then <, which is what the server should
// receive.
const std::string kUtf8File =
    "<!-- made by hand\n"
    "     over three\n"
    "     lines -->\n"
    "<?xml version=\"1.0\" encoding=\"utf8\"?>\n<DOCGRP>\n" +
    Doc(R"(action="insert" table="t1")",
        "<ID>u1</ID>\n<TITLE>한글 a &amp;lt; b</TITLE>") +
    "</DOCGRP>\n";

TEST(ImportRunTest, Utf8AndEucKrFilesAreInsertedIndexedAndLogged) {
  MemberStandIn server(ImportFixtureJson());
  TempDir dir;
  WriteDocFile(dir, "a.xml", kUtf8File);
  WriteDocFile(dir, "b.xml",
               Header("EUC-KR") +
                   Doc(R"(action="insert" table="t2")",
                       "<ID>e1</ID>\n<TITLE>" + Euc("한국어 문서") + "</TITLE>") +
                   "</DOCGRP>\n");

  // The log file of -l is created in the current directory, so the run is started in the temporary
  // one, where the search below finds it.
  ImportRun run = RunImport(server, {"-f=" + dir.str() + "/*.xml", "-EXECUTE", "-l"},
                            dir.str());
  EXPECT_EQ(run.result.exit_status, 0);
  // Each file is inserted and then indexed, and one more index request closes the run: 2 + 2 * 2 +
  // 1 = 7 requests.
  EXPECT_EQ(run.kinds, (Kinds{"CHECK_STATUS", "GET_DB_INFO", "APPEND_DOCUMENT_ONLY",
                              "INDEX_BULK_DOCUMENT", "APPEND_DOCUMENT_ONLY",
                              "INDEX_BULK_DOCUMENT", "INDEX_BULK_DOCUMENT"}));
  ASSERT_EQ(run.log.size(), 7u);
  EXPECT_NE(run.log[2].find(R"("SECTION_VALUE": "한글 a < b")"), std::string::npos);
  // Files go in sorted order, so b.xml is the second insert, at index 4. Its EUC-KR title must
  // arrive as UTF-8.
  EXPECT_NE(run.log[4].find(R"("TABLE_ID": 2)"), std::string::npos);
  EXPECT_NE(run.log[4].find(R"("SECTION_VALUE": "한국어 문서")"), std::string::npos);
  EXPECT_NE(run.log[6].find(R"("TABLE_NAME": ["t2"], "COUNTER": 1000)"),
            std::string::npos);

  // The fixture reports a service time of 1500 for each insert. The sum is cut to whole seconds
  // before the average is taken: one insert gives 1 and 1 / 1 = 1, two give 3 and 3 / 2 = 1.5.
  for (const char* text :
       {" execute (1/2) : [", "I [1]\n", "1st filename : ", "2nd filename : ",
        "TARVINO service time : 1 seconds [avg. 1]\n",
        "total 1 document(s) processed\n\t insert : [try-1, success-1, fail-0]\n",
        "TARVINO SERVICE TIME : 3 seconds [avg. 1.5]\n",
        "TOTAL 2 FILE(s) PROCESSED\n", "TOTAL 2 DOCUMENT(s) PROCESSED\n",
        "FOR APPLICATION\nTOTAL : 2\nINSERT : TRY[2] SUCCESS[2] FAIL[0]\n",
        "\nlog file --> [log-"}) {
    EXPECT_TRUE(run.Has(text)) << text << "\n" << run.result.out;
  }
  EXPECT_FALSE(run.Has(" check ("));  // -EXECUTE skips the check pass

  std::string log_name;
  // Only the prefix of the log's name is known here, so the directory is searched for it.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().filename().string().rfind("log-", 0) == 0)
      log_name = entry.path().string();
  ASSERT_FALSE(log_name.empty());
  // The mask leaves just the group write bit, which has to be off.
  EXPECT_EQ(std::filesystem::status(log_name).permissions() &
                std::filesystem::perms::group_write,
            std::filesystem::perms::none);
  std::ifstream in(log_name);
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  // The log holds a count for each file, here 1, as well as the totals over both files below.
  EXPECT_NE(log.find("processed document(s) : 1\n"), std::string::npos);
  EXPECT_NE(log.find("TOTAL PROCESSED FILE(S) : 2\nTOTAL PROCESSED DOCUMENT(S) : 2\n"),
            std::string::npos);
  EXPECT_NE(log.find(Euc("전체 시작 시간 : ")), std::string::npos);

  // What was loaded is searchable.
  Cparameter_t request, answer;
  // Only the title from b.xml contains this word, so searching both tables must find one document.
  request.TABLE_NAME = {"t1", "t2"};
  request.QUERY = "한국어";
  ClientLIB client("127.0.0.1", server.port(), false);
  ASSERT_EQ(client.Request("RETRIEVE", request, answer), 0);
  EXPECT_EQ(answer.TOTAL_DF, 1u);
}

TEST(ImportRunTest, WithoutConversionEntitiesStayAsWritten) {
  MemberStandIn server(ImportFixtureJson());
  TempDir dir;
  const std::string file = WriteDocFile(dir, "a.xml", kUtf8File);
  ImportRun run = RunImport(server, {"-f=" + file, "-EXECUTE", "-nc"});
  // The next line reads log index 2 as the insert, so the test stops if none was sent.
  ASSERT_EQ(run.Count("APPEND_DOCUMENT_ONLY"), 1);
  // The same file gave a plain < with conversion on; with -nc the escape arrives untouched.
  EXPECT_NE(run.log[2].find(R"("SECTION_VALUE": "한글 a &amp;lt; b")"),
            std::string::npos);
}

// Documents the server holds before the run. Their ids are fixed so that lookups have known
// answers and the next insert gets 10.
const std::string kStored =
    R"({"id": 8, "table": "t1", "sections": {"ID": "k8", "TITLE": "eight"}},
       {"id": 9, "table": "t1", "sections": {"ID": "k9", "TITLE": "nine"}})";

// One insert, one delete and one update. The update names no table and so depends on -t, and its
// key comes after the title, so the key must be found by name and not by position.
const std::string kChanges =
    Header() + Doc(R"(action="insert" table="t1")", "<ID>n1</ID><TITLE>new</TITLE>") +
    Doc(R"(action="delete" table="t1")", "<ID>k9</ID>") +
    Doc(R"(action="update")", "<TITLE>changed</TITLE><ID>k8</ID>") + "</DOCGRP>\n";

TEST(ImportRunTest, CheckPassValidatesWithoutChanging) {
  MemberStandIn server(ImportFixtureJson(kStored));
  TempDir dir;
  const std::string file = WriteDocFile(dir, "c.xml", kChanges);
  ImportRun run = RunImport(server, {"-f=" + file, "-t=t1"});
  EXPECT_EQ(run.result.exit_status, 0);
  // The insert is checked without a request; the two lookups belong to the delete and the update.
  // The index request is sent although nothing was changed.
  EXPECT_EQ(run.kinds, (Kinds{"CHECK_STATUS", "GET_DB_INFO",
                              "GET_DOCUMENT_ID_WITH_DOCUMENT",
                              "GET_DOCUMENT_ID_WITH_DOCUMENT", "INDEX_BULK_DOCUMENT"}));
  EXPECT_TRUE(run.Has(" check (1/1) : [" + file + "]\n"));
  // The check pass prints one dot per document, then the count.
  EXPECT_TRUE(run.Has("\n... [3]\n\n3 document(s) checked\n"));
  EXPECT_TRUE(run.Has("\ntotal 1 file(s) [3 document(s)] checked\n"));
  EXPECT_FALSE(run.Has("FOR APPLICATION"));
}

TEST(ImportRunTest, ExecuteChecksThenChangesWithDetailedLines) {
  MemberStandIn server(ImportFixtureJson(kStored));
  TempDir dir;
  const std::string file = WriteDocFile(dir, "c.xml", kChanges);
  // With -p each document gets a line of its own in place of a progress letter.
  ImportRun run = RunImport(server, {"-f=" + file, "-execute", "-p", "-t=all"});
  EXPECT_EQ(run.result.exit_status, 0);
  const std::string lookup = "GET_DOCUMENT_ID_WITH_DOCUMENT";
  // The changing pass looks each key up again just before its change and does not reuse the ids
  // from the check pass. This puts the delete at index 7 and the update at index 9.
  EXPECT_EQ(run.kinds,
            (Kinds{"CHECK_STATUS", "GET_DB_INFO", lookup, lookup, "INDEX_BULK_DOCUMENT",
                   "APPEND_DOCUMENT_ONLY", lookup, "DELETE_DOCUMENT", lookup,
                   "UPDATE_DOCUMENT", "INDEX_BULK_DOCUMENT"}));
  // The pair is table id and document id: t1 has id 1, and 10 follows the stored 8 and 9.
  EXPECT_TRUE(run.Has("INSERT(t1)-1 : [n1]<-->[1,10]\n"));
  // The delete's answer holds no document: the line shows the ids sent.
  EXPECT_TRUE(run.Has("DELETE(t1)-2 : [k9]<-->[1,9]\n"));
  // "all" tables: no table check and no key lookup in the schema.
  EXPECT_TRUE(run.Has("UPDATE(_TARVINO_ALL_TABLES_[1,8])-3 : []<-->[1,8]\n"));
  EXPECT_NE(run.log[7].find(R"("DOCUMENT_ID": 9, "TABLE_ID": 1)"), std::string::npos);
  // The table attribute of the delete limits its lookup to t1, while the update has none and takes
  // the "all" default.
  EXPECT_NE(run.log[6].find(R"("TABLE_NAME": ["t1"])"), std::string::npos);
  EXPECT_NE(run.log[8].find(R"("TABLE_NAME": ["_TARVINO_ALL_TABLES_"])"),
            std::string::npos);
  EXPECT_NE(run.log[9].find(R"("SECTION_VALUE": "changed")"), std::string::npos);
  EXPECT_TRUE(run.Has("\t delete : [try-1, success-1, fail-0]\n"
                      "\t update : [try-1, success-1, fail-0]\n"));
}

TEST(ImportRunTest, FailedLookupsFollowTheForceFlag) {
  // Two documents share one key, so a lookup for it is ambiguous and neither may be changed.
  const std::string stored =
      R"({"id": 4, "table": "t1", "sections": {"ID": "dup"}},
         {"id": 5, "table": "t1", "sections": {"ID": "dup"}})";
  // The -o flag does not cover all failures. A delete without a match and a key that matches twice
  // are counted as E, but an update without a match ends the run even with -o.
  const struct {
    std::string action, id;
    std::vector<std::string> flags;
    std::string expected;
    // True when the check pass gets to its closing count in spite of the failure.
    bool goes_on;
  } cases[] = {
      {"delete", "zz", {}, "ERROR(DELETE)-[1] : no document matches in table[t1]\n"
                           "Primary Key Lists : [zz]\n", false},
      {"delete", "zz", {"-o"}, "E [1]\n", true},
      {"delete", "zz", {"-o", "-p"}, "ERROR(DELETE)-[1] : no document matches", true},
      {"update", "zz", {"-o"}, "ERROR(UPDATE)-[1] : no document matches", false},
      {"delete", "dup", {}, "ERROR(DELETE)-[1] : too many documents to delete in "
                            "table[t1]\n[dup]<-->[ (1,4)  (1,5) ]\n", false},
      {"update", "dup", {"-o"}, "E [1]\n", true},
  };
  for (const auto& c : cases) {
    MemberStandIn server(ImportFixtureJson(stored));
    TempDir dir;
    const std::string file = WriteDocFile(
        dir, "d.xml",
        Header() + Doc("action=\"" + c.action + "\" table=\"t1\"", "<ID>" + c.id + "</ID>") +
            "</DOCGRP>\n");
    std::vector<std::string> args{"-f=" + file, "-execute"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    ImportRun run = RunImport(server, args);
    const std::string label = c.action + " " + c.id;
    EXPECT_EQ(run.result.exit_status, 1) << label;
    EXPECT_TRUE(run.Has(c.expected)) << label << "\n" << run.result.out;
    EXPECT_EQ(run.Has("1 document(s) checked"), c.goes_on) << label;
    // A failure in the check pass never lets the changing pass run.
    EXPECT_EQ(run.Has("ERROR : next jobs were stopped because of some errors\n"),
              c.goes_on)
        << label;
    // Whether or not the run went on, no change request may follow a failed check.
    EXPECT_EQ(run.Count("DELETE_DOCUMENT") + run.Count("UPDATE_DOCUMENT"), 0) << label;
  }
}

TEST(ImportRunTest, RefusedChangesEndTheRunOrAreCountedWithForce) {
  // The code -1104 ends the run even with -o, while -2001 ends it only without the flag. Adding -p
  // replaces the letter E with the message.
  const struct {
    int code;
    std::vector<std::string> flags;
    std::string expected;
  } cases[] = {
      {-1104, {"-o"}, "ERROR(INSERT) : check <AccessList> element in the server "
                      "configuration file\n"},
      {-2001, {}, "ERROR(INSERT)-[1]t1) [1] : refused(-2001)\n"},
      {-2001, {"-o", "-p"}, "ERROR(INSERT)-[1] t1) [1] : refused(-2001)\n"},
      {-2001, {"-o"}, "E [1]\n"},
  };
  for (const auto& c : cases) {
    MemberStandIn server(ImportFixtureJson(
        "", R"({"APPEND_DOCUMENT_ONLY": {"error": )" + std::to_string(c.code) +
                R"(, "errmsg": "refused"}})"));
    TempDir dir;
    const std::string file = WriteDocFile(
        dir, "e.xml",
        Header() + Doc(R"(action="insert" table="t1")", "<ID>x</ID>") + "</DOCGRP>\n");
    std::vector<std::string> args{"-f=" + file, "-EXECUTE"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    ImportRun run = RunImport(server, args);
    EXPECT_EQ(run.result.exit_status, 1);
    EXPECT_TRUE(run.Has(c.expected)) << c.expected << "\n" << run.result.out;
    // Statistics are printed only by a run that reaches its end, which holds for the last two
    // rows.
    const bool counted = c.code != -1104 && !c.flags.empty();
    EXPECT_EQ(run.Has("INSERT : TRY[1] SUCCESS[0] FAIL[1]\n"), counted) << c.expected;
  }
}

TEST(ImportRunTest, ProgressRowsAndStatisticsOfAFileOf250) {
  MemberStandIn server(ImportFixtureJson());
  TempDir dir;
  std::string text = Header();
  // Documents 1 to 250 carry no table attribute, so -t=t2 has to supply it.
  for (int i = 1; i <= 250; ++i)
    text += Doc(R"(action="insert")", "<ID>" + std::to_string(i) + "</ID>");
  const std::string file = WriteDocFile(dir, "many.xml", text + "</DOCGRP>\n");
  ImportRun run = RunImport(server, {"-f=" + file, "-EXECUTE", "-t=t2", "-bulk=0"});
  EXPECT_EQ(run.Count("APPEND_DOCUMENT_ONLY"), 250);
  // A row is closed after 100 letters with the running total, and the rest makes a shorter last
  // row: 100 + 100 + 50 = 250.
  const std::string rows = std::string(100, 'I') + " [100]\n" + std::string(100, 'I') +
                           " [200]\n" + std::string(50, 'I') + " [250]\n";
  // The dashed rules on both sides are part of the match, so no other output may come between the
  // rows.
  EXPECT_TRUE(run.Has(std::string(60, '-') + "\n" + rows + "\n" + std::string(60, '-')))
      << run.result.out;
  // 250 inserts of 1.5 seconds each make 375 seconds, and 375 / 250 = 1.5.
  EXPECT_TRUE(run.Has("TARVINO service time : 375 seconds [avg. 1.5]\n"));
  EXPECT_TRUE(run.Has("total 250 document(s) processed\n"
                      "\t insert : [try-250, success-250, fail-0]\n"));
  // The closing index request carries this counter even with -bulk=0.
  EXPECT_NE(run.log.back().find(R"("COUNTER": 1000)"), std::string::npos);
}

}  // namespace

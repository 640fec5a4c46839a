/*
 * Writes faulty import files, runs the program over them with -EXECUTE, and checks the message,
 * the exit status and the requests that reached the server. A broken header, tag or attribute ends
 * the run, while -o lets it go on to the next file after a broken header. A stray closing tag or
 * an unclosed last document is reported without ending the run. The last test holds no fault, only
 * a very long line.
 */
#include <gtest/gtest.h>

#include "ImportFixture.h"

namespace {

// Lookups and index requests do not count here, as they leave the documents themselves alone.
bool Changes(const ImportRun& run) {
  return run.Count("APPEND_DOCUMENT_ONLY") + run.Count("DELETE_DOCUMENT") +
             run.Count("UPDATE_DOCUMENT") > 0;
}

// Each file ends the run with its message (exit 0) before any change.
TEST(ImportMalformedTest, BrokenFilesEndTheRunWithTheirMessage) {
  const std::string group_end = "</DOCGRP>\n";
  const struct {
    std::string name, text, message;
  } cases[] = {
      {"bom", "\xEF\xBB\xBF" + Header() + group_end,
       "ERROR : there are some errors in header part["},
      {"crlf comment", "<!-- c -->\r\n" + Header() + group_end,
       "ERROR : there are some errors in header part["},
      {"no declaration", "<!-- only a comment -->\n", "ERROR : can't find xml header in file["},
      {"single quotes", "<?xml version='1.0' encoding='UTF-8'?>\n<DOCGRP>\n" + group_end,
       "ERROR : found an invalid encoding type : [<?xml version='1.0' encoding='UTF-8'?>]\n"},
      {"upper-case attribute", "<?xml ENCODING=\"UTF-8\"?>\n<DOCGRP>\n" + group_end,
       "ERROR : found an invalid encoding type : ["},
      {"no group", "<?xml encoding=\"UTF-8\"?>\n<DOC>\n",
       Euc("ERROR : 문서가 잘못 구성되어 있습니다(<DOCGRP>태그를 발견하지 못했습니다.\n")},
      {"closing tag of another section",
       Header() + Doc(R"(action="insert" table="t1")", "<A>x</B>") + group_end,
       Euc("ERROR : 종료태그[</A>]를 찾을 수 없습니다\n") + std::string(67, '-')},
      {"nested document",
       Header() + "<DOCUMENT action=\"insert\" table=\"t1\">\n<A>1</A>\n" +
           Doc(R"(action="insert" table="t1")", "<A>2</A>") + group_end,
       Euc("ERROR : 문서가 잘못 구성되어 있습니다(</DOCUMENT>태그가 나오기 전에 "
           "<DOCUMENT>태그가 나옴\n") + std::string(89, '-') + "\n<A>1</A>\n\n"},
      {"no action", Header() + Doc(R"(table="t1")", "<A>1</A>") + group_end,
       Euc("ERROR : 액션이 정의되지 않았거나 잘못 정의되어 있습니다") +
           " line : [<DOCUMENT table=\"t1\">]\n"},
      {"unknown action", Header() + Doc(R"(action="upsert" table="t1")", "") + group_end,
       Euc("ERROR  : 액션이 잘못 정의되어 있습니다") + "\naction : [upsert]\n"},
      {"empty action", Header() + Doc(R"(action="" table="t1")", "") + group_end,
       "\naction(0) : \n"},
      {"unknown table", Header() + Doc(R"(action="insert" table="zz")", "<A>1</A>") + group_end,
       "ERROR(INSERT)-[1]" + Euc(" : 지정한 테이블 [") + "zz" + Euc("]을 찾을 수 없습니다.\n")},
      {"empty table", Header() + Doc(R"(action="insert" table="")", "<A>1</A>") + group_end,
       "ERROR(INSERT)-[1]" + Euc(" : 삽입될 테이블을 지정하시기 바랍니다.\n")},
  };
  // One server can serve all rows because none of them may change a document. RunImport returns
  // only the log lines of its own run, so earlier rows do not show up in the counts.
  MemberStandIn server(ImportFixtureJson());
  TempDir dir;
  for (const auto& c : cases) {
    // The same name is used again for each row, and opening the file for writing drops the text of
    // the row before.
    const std::string file = WriteDocFile(dir, "bad.xml", c.text);
    ImportRun run = RunImport(server, {"-f=" + file, "-EXECUTE"});
    EXPECT_EQ(run.result.exit_status, 1) << c.name;
    // The expected text is only a part of the output, because some messages go on with the
    // offending line or file name.
    EXPECT_TRUE(run.Has(c.message)) << c.name << "\n" << run.result.out;
    EXPECT_FALSE(Changes(run)) << c.name;
    // This heading belongs to the closing statistics, so its absence shows that the run ended
    // before its report.
    EXPECT_FALSE(run.Has("FOR APPLICATION")) << c.name;
  }
}

TEST(ImportMalformedTest, ForceGoesOnAfterAFileWithABrokenHeader) {
  MemberStandIn server(ImportFixtureJson());
  TempDir dir;
  // The list is sorted, so the broken file is read first and the insert from 2.xml proves that the
  // run went on.
  WriteDocFile(dir, "1.xml", "junk\n");
  WriteDocFile(dir, "2.xml",
               Header() + Doc(R"(action="insert" table="t1")", "<A>1</A>") + "</DOCGRP>\n");
  ImportRun run = RunImport(server, {"-f=" + dir.str() + "/*.xml", "-EXECUTE", "-o"});
  EXPECT_TRUE(run.Has("ERROR in ProcessingOneFile(" + dir.str() + "/1.xml)\n"));
  EXPECT_EQ(run.Count("APPEND_DOCUMENT_ONLY"), 1);
  // The broken file is included in this total.
  EXPECT_TRUE(run.Has("TOTAL 2 FILE(s) PROCESSED\n"));
  EXPECT_EQ(run.result.exit_status, 1);
}

TEST(ImportMalformedTest, StrayAndUnclosedDocumentsAreNamedAndNotSent) {
  MemberStandIn server(ImportFixtureJson());
  TempDir dir;
  const std::string file = WriteDocFile(
      dir, "s.xml",
      Header() + "</DOCUMENT>\n" +                                  // line 3
          Doc(R"(action="insert" table="t1")", "<A>1</A>") +         // lines 4-6
          "<DOCUMENT action=\"delete\" table=\"t1\">\n<A>2</A>\n");  // line 7
  ImportRun run = RunImport(server, {"-f=" + file, "-EXECUTE"});
  // The run goes on, but two documents of it were not sent.
  EXPECT_EQ(run.result.exit_status, 1);
  EXPECT_TRUE(run.Has("ERROR : </DOCUMENT> without an open <DOCUMENT> in file[" + file +
                      "] line 3 : [</DOCUMENT>]\n"))
      << run.result.out;
  EXPECT_TRUE(run.Has("WARNING : the document opened at line 7 in file[" + file +
                      "] is not closed; it was not sent\n"));
  // No key lookup appears, so the unclosed delete was dropped before anything was asked about it.
  EXPECT_EQ(run.kinds, (Kinds{"CHECK_STATUS", "GET_DB_INFO", "APPEND_DOCUMENT_ONLY",
                              "INDEX_BULK_DOCUMENT"}));
  // Only the closed document counts; the stray tag and the unclosed document do not.
  EXPECT_TRUE(run.Has("total 1 document(s) processed\n"));
}

TEST(ImportMalformedTest, LinesOfAnyLengthAreRead) {
  MemberStandIn server(ImportFixtureJson());
  TempDir dir;
  // The first body is one line of 1,100,000 characters, more than a buffer of 1,048,576 bytes
  // would hold. The short document after it shows that reading picks up at the right place.
  const std::string file = WriteDocFile(
      dir, "long.xml",
      Header() + Doc(R"(action="skip")", "<A>" + std::string(1100000, 'x') + "</A>") +
          Doc(R"(action="insert" table="t1")", "<A>after</A>") + "</DOCGRP>\n");
  ImportRun run = RunImport(server, {"-f=" + file, "-EXECUTE", "-t=t1"});
  EXPECT_TRUE(run.Has("SI [2]\n")) << run.result.out;
  EXPECT_EQ(run.Count("APPEND_DOCUMENT_ONLY"), 1);
  EXPECT_TRUE(run.Has("\t skip   : [1]\n"));
}

}  // namespace

// What tarvino_import tells scripts through its exit status, and what a run
// that ends early still owes the server.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "ImportFixture.h"
#include "support/Loopback.h"

namespace {

// One insert with its primary key, so a successful run over this file sends exactly one
// APPEND_DOCUMENT_ONLY.
const std::string kOne =
    Header() + Doc(R"(action="insert" table="t1")", "<ID>a</ID>") + "</DOCGRP>\n";

TEST(ImportExitStatusTest, OneTable) {
  TempDir dir;
  const std::string good = WriteDocFile(dir, "good.xml", kOne);
  // No stored document has this key, so the lookup for the delete fails already in the check pass.
  const std::string lookup = WriteDocFile(
      dir, "lookup.xml",
      Header() + Doc(R"(action="delete" table="t1")", "<ID>none</ID>") +
          "</DOCGRP>\n");
  const std::string refuse_insert =
      R"({"APPEND_DOCUMENT_ONLY": {"error": -2001, "errmsg": "refused"}})";
  int down;
  {
    // The port stays known after the block, but nothing listens on it any more.
    LoopbackListener closed = ListenLoopback();
    down = closed.port;
  }
  const struct Row {
    const char* what;
    std::vector<std::string> args;  // after -ip= and -port=
    int status;
    // An empty object means no faults, so a row gives this only when the server has to refuse
    // something.
    std::string faults = "{}";
    bool server_down = false;
  } rows[] = {
      {"too few arguments: usage", {}, 255},
      {"everything inserted", {"-f=" + good, "-EXECUTE"}, 0},
      {"check pass clean", {"-f=" + good}, 0},
      {"no file pattern", {"-p"}, 1},
      {"server down", {"-f=" + good}, 1, "{}", true},
      {"unknown default action", {"-f=" + good, "-a=Insert"}, 1},
      {"no file matches", {"-f=" + dir.str() + "/*.none"}, 1},
      {"change refused, run stopped", {"-f=" + good, "-EXECUTE"}, 1, refuse_insert},
      {"every change refused, counted", {"-f=" + good, "-EXECUTE", "-o"}, 1,
       refuse_insert},
      {"check pass counted a failure", {"-f=" + lookup, "-o"}, 1},
      {"check failure stops the changes", {"-f=" + lookup, "-execute", "-o"}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row gets a fresh server, so documents accepted in one row cannot affect the next.
    MemberStandIn server(ImportFixtureJson("", row.faults));
    std::vector<std::string> args = {
        "-ip=127.0.0.1",
        "-port=" + std::to_string(row.server_down ? down : server.port())};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const ProgramResult run = RunProgram(BinPath("tarvino_import"), args);
    EXPECT_EQ(run.exit_status, row.status) << run.out;
  }
}

TEST(ImportExitStatusTest, ANamedPipeIsRefusedAndTheOtherFilesAreRead) {
  // Nobody writes into the pipe: opening it to read would wait for ever.
  MemberStandIn server(ImportFixtureJson());
  TempDir dir;
  WriteDocFile(dir, "a.xml", kOne);
  // The pipe lies beside a.xml and matches the same pattern, so one run meets both. If it cannot
  // be made, the test stops here, as the rest would prove nothing.
  ASSERT_EQ(::mkfifo((dir / "b.xml").c_str(), 0644), 0);
  ImportRun run =
      RunImport(server, {"-f=" + dir.str() + "/*.xml", "-EXECUTE", "-o"});
  EXPECT_TRUE(run.Has("ERROR : file[" + dir.str() +
                      "/b.xml] is not a regular file; it was not read\n"))
      << run.result.out;
  // The one insert comes from a.xml. The refused pipe alone is enough to turn the status to 1.
  EXPECT_EQ(run.Count("APPEND_DOCUMENT_ONLY"), 1);
  EXPECT_EQ(run.result.exit_status, 1);
}

TEST(ImportExitStatusTest, APatternThatGivesNoFileFailsTheRunButNotTheOthers) {
  TempDir dir;
  WriteDocFile(dir, "a.xml", kOne);
  // This directory exists but holds nothing, which has to give another message than the missing
  // one.
  std::filesystem::create_directory(dir / "empty");
  const struct {
    std::string pattern;
    std::string line;
  } rows[] = {
      {dir.str() + "/missing/*.xml", "ERROR : 디렉토리가 없습니다 ("},
      {dir.str() + "/empty/*.xml", "ERROR : 디렉토리에 화일이 없습니다 ("},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pattern);
    MemberStandIn server(ImportFixtureJson());
    // The failing pattern comes first, so the insert from a.xml shows that expansion went on past
    // it.
    const ImportRun run = RunImport(
        server, {"-f=" + row.pattern, "-f=" + dir.str() + "/a.xml", "-EXECUTE"});
    EXPECT_TRUE(run.Has(Euc(row.line) + row.pattern + ")\n")) << run.result.out;
    // The report is the one a run prints; the other pattern's file went in.
    EXPECT_TRUE(run.Has("TOTAL 1 FILE(s) PROCESSED\n")) << run.result.out;
    EXPECT_EQ(run.Count("APPEND_DOCUMENT_ONLY"), 1);
    EXPECT_EQ(run.result.exit_status, 1);
  }
  MemberStandIn server(ImportFixtureJson());
  // Without a second pattern the run still reaches the summary of the check pass, with zero files,
  // and ends with status 1.
  const ImportRun only_missing =
      RunImport(server, {"-f=" + dir.str() + "/missing/*.xml"});
  EXPECT_TRUE(only_missing.Has("total 0 file(s) [0 document(s)] checked\n"))
      << only_missing.result.out;
  EXPECT_EQ(only_missing.result.exit_status, 1);
}

TEST(ImportExitStatusTest, ARunStoppedByAnErrorIndexesWhatWasAccepted) {
  // The second document names a table the server does not have: the run
  // stops there, after the server accepted the first.
  MemberStandIn server(ImportFixtureJson());
  TempDir dir;
  const std::string file = WriteDocFile(
      dir, "s.xml",
      Header() + Doc(R"(action="insert" table="t1")", "<ID>a</ID>") +
          Doc(R"(action="insert" table="nope")", "<ID>b</ID>") + "</DOCGRP>\n");
  ImportRun run = RunImport(server, {"-f=" + file, "-EXECUTE"});
  EXPECT_EQ(run.result.exit_status, 1);
  // The index request comes after the error, because t1 already holds an accepted document that
  // would otherwise stay unindexed.
  EXPECT_EQ(run.kinds, (Kinds{"CHECK_STATUS", "GET_DB_INFO", "APPEND_DOCUMENT_ONLY",
                              "INDEX_BULK_DOCUMENT"}));
  // This has to stop the test on failure, since the next check reads the fourth log line by index.
  ASSERT_EQ(run.log.size(), 4u);
  EXPECT_NE(run.log[3].find(R"("TABLE_NAME": ["t1"])"), std::string::npos)
      << run.log[3];

  // Nothing accepted, nothing to index.
  MemberStandIn refusing(ImportFixtureJson(
      "", R"({"APPEND_DOCUMENT_ONLY": {"error": -2001, "errmsg": "refused"}})"));
  // Now the first document is refused, so without -o the run ends before it reaches the unknown
  // table.
  run = RunImport(refusing, {"-f=" + file, "-EXECUTE"});
  EXPECT_EQ(run.result.exit_status, 1);
  EXPECT_EQ(run.Count("INDEX_BULK_DOCUMENT"), 0);
}

}  // namespace

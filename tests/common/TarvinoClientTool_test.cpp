// The command-line client: fields from JSON in, the decoded answer out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "support/MemberStandIn.h"

namespace {

using nlohmann::json;

// The exit code is -1 when the tool could not be started or did not end normally.
struct ToolRun {
  int exit_code;
  std::string out;
};

// Runs the tool through the shell with the arguments as given (quoted by
// the caller); standard error is dropped.
ToolRun RunClient(const std::string& args) {
  std::string command =
      std::string(TARVINO_BIN_DIR) + "/tarvino_client " + args + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ToolRun run{-1, ""};
  if (!pipe) return run;
  char buf[4096];
  // The length read is passed along, so output is kept byte for byte, including any NUL.
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
  int status = ::pclose(pipe);
  // pclose gives a wait status, not an exit code, so it has to be unpacked first.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(TarvinoClientTool, SendsJsonFieldsAndPrintsTheAnswer) {
  // One table and one document. The ids 7 and 2 and the title come back in the fetch below, which
  // ties the answer to this fixture.
  json fixture = {
      {"schemas", {{{"tables", {{{"name", "t1"}, {"id", 2}}}}}}},
      {"documents",
       {{{"id", 7}, {"table", "t1"}, {"weight", 0.5},
         {"sections", {{"title", "서울"}}}}}}};
  MemberStandIn member(fixture.dump());
  const std::string port = std::to_string(member.port());

  ToolRun search = RunClient("--bind 127.0.0.2 --distributed 127.0.0.1 " + port +
                         " RETRIEVE '{\"TABLE_NAME\": [\"t1\"], \"QUERY\": \"서울\"}'");
  ASSERT_EQ(search.exit_code, 0) << search.out;
  json answer = json::parse(search.out);
  EXPECT_EQ(answer["status"], 0);
  EXPECT_EQ(answer["answer"]["TOTAL_DF"], 1);
  EXPECT_EQ(answer["answer"]["EXTENDED_QUERY"], "서울");

  // This is a second process with its own connection, so the set id printed by the search must
  // still be valid at the member.
  ToolRun fetch = RunClient("127.0.0.1 " + port +
                        " GET_BULK_DOCUMENTS_FROM_RESULT '{\"SET_ID\": " +
                        answer["answer"]["SET_ID"].dump() + "}'");
  ASSERT_EQ(fetch.exit_code, 0) << fetch.out;
  json doc = json::parse(fetch.out)["answer"]["DOCUMENT"].at(0);
  EXPECT_EQ(doc["Document_Id"], 7);
  EXPECT_EQ(doc["Table_Id"], 2);
  EXPECT_EQ(doc["Section"].at(0)["Section_Value"], "서울");

  // The first log line belongs to the search, the only run with --bind.
  json first = json::parse(member.LogLines().at(0));
  EXPECT_EQ(first["peer"], "127.0.0.2");
  EXPECT_EQ(first["version"], "3.1.30_DTARVINO");

  // A failed request still prints JSON with the error code and exits with 1, unlike refused
  // fields, which exit with 64.
  ToolRun failed = RunClient("127.0.0.1 " + port + " RETRIEVE");
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_EQ(json::parse(failed.out)["answer"]["ERRCODE"], -1005);
}

TEST(TarvinoClientTool, RefusesBadFields) {
  // The three cases are an unknown field, a value of the wrong type and text that is not JSON. The
  // single quotes are for the shell.
  for (const char* fields : {"'{\"NO_SUCH_FIELD\": 1}'", "'{\"SET_ID\": \"x\"}'",
                             "'{not json'"}) {
    SCOPED_TRACE(fields);
    EXPECT_EQ(RunClient(std::string("127.0.0.1 1 CHECK_STATUS ") + fields).exit_code,
              64);
  }
}

}  // namespace

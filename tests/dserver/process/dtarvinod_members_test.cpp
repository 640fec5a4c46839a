// dtarvinod's start-up reads its member directory and asks every member for
// its schemas before it serves.
#include <gtest/gtest.h>

#include <string>

#include "support/MemberStandIn.h"
#include "support/RunProgram.h"
#include "support/ServerHarness.h"
#include "support/ServerTestFiles.h"

namespace {

// The tests run the real program over a PLOX.xml they write themselves and judge it by its printed
// text and exit status. Member builds the directory entries, and the ports in them decide which
// members can be reached. Where start-up should succeed, RunningServer keeps the process up while
// its output is read. Where it should fail, RunProgram runs it to its end and hands back the exit
// status.
const std::string kProgram = BinPath("dtarvinod");

// The id is used twice: Member(2, p) has SERVER_ID 2 and DB_NAME db2. The address and description
// are fixed, and the expected output below relies on both.
std::string Member(int id, int port) {
  return "<Server SERVER_ID=\"" + std::to_string(id) +
         "\" IP_ADDRESS=\"127.0.0.1\" PORT=\"" + std::to_string(port) +
         "\" DB_NAME=\"db" + std::to_string(id) +
         "\" DB_DESCRIPTION=\"member\"/>";
}

TEST(DtarvinodMembers, StartUpPrintsEveryMemberWithItsSchemas) {
  MemberStandIn news(R"({"schemas": [{"schema_name": "news",
      "tables": [{"name": "t1", "id": 1, "document_no": 4}]}]})");
  MemberStandIn law(R"({"schemas": [{"schema_name": "law",
      "tables": [{"name": "acts", "id": 2, "document_no": 9}]}]})");
  int stopped = 0;
  {
    MemberStandIn gone("{}");
    stopped = gone.port();
  }
  ServerFiles files;
  ASSERT_EQ("", files.dictionary_error());
  WriteText(files.db() + "/PLOX.xml",
            "<PLOX>" + Member(1, news.port()) + Member(2, law.port()) +
                Member(3, stopped) + "</PLOX>");
  RunningServer server(kProgram, files.WriteConfig());
  ASSERT_TRUE(server.ready()) << server.Output();
  const std::string out = server.Output();
  // The unreachable member is still counted.
  EXPECT_NE(out.find("# of Distributed Servers = 3\n"), std::string::npos) << out;
  // One unbroken string from the server line to the table line also proves the order and that
  // nothing comes between. Document number 4 and id 1 of table t1 become "t1 (Doc#=4, Table
  // ID=1)".
  EXPECT_NE(out.find("  Server [ID=1]\n    IP_address : 127.0.0.1\n    Port : " +
                     std::to_string(news.port()) +
                     "\n    DB_name : db1\n    DB_Description : member\n"
                     "    Schema Name: news\n      t1 (Doc#=4, Table ID=1)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("    Schema Name: law\n      acts (Doc#=9, Table ID=2)\n"),
            std::string::npos);
  EXPECT_NE(out.find("[WARNING] : checking ip/port or fire wall(ip:127.0.0.1 port:" +
                     std::to_string(stopped) + ")\n"),
            std::string::npos);
  // For an unreachable member the warning follows its description directly, where a reachable one
  // has its schema lines.
  EXPECT_NE(out.find("DB_Description : member\n<--[WARNING] DTARVINO : Checking "
                     "fire wall, TARVINO AccessDeny and PLOX configure file\n"),
            std::string::npos);
  // Each member was asked once, for its schemas.
  ASSERT_EQ(news.LogLines().size(), 1u);
  EXPECT_NE(news.LogLines()[0].find("GET_DB_INFO"), std::string::npos);
}

TEST(DtarvinodMembers, UnusableDirectoryEndsTheStartUp) {
  struct Case {
    const char* what;
    const char* plox;  // nullptr: no file
    const char* message;
  };
  // The first entry lacks both SERVER_ID and DB_NAME, and the message expected is the one for
  // DB_NAME.
  const Case cases[] = {
      {"missing attribute",
       "<PLOX><Server IP_ADDRESS=\"h\" PORT=\"1\" DB_DESCRIPTION=\"d\"/></PLOX>",
       "SERVER - DB_NAME does not exist\n"},
      {"not XML", "<PLOX>", "DOM Parser Error!!\n"},
      {"no file", nullptr, "DOM Parser Error!!\n"},
  };
  for (const Case& c : cases) {
    ServerFiles files;
    const std::string path = files.db() + "/PLOX.xml";
    // Removing the path makes the "no file" case hold whatever ServerFiles put there.
    if (c.plox != nullptr)
      WriteText(path, c.plox);
    else
      std::remove(path.c_str());
    const ProgramResult r = RunProgram(kProgram, {files.WriteConfig()});
    EXPECT_EQ(r.exit_status, 1) << c.what << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << r.out;
    EXPECT_NE(r.out.find("PLOX file should be in database directory - " + path),
              std::string::npos)
        << c.what;
    EXPECT_NE(r.out.find("[ERROR] Parent initialize error!! "), std::string::npos)
        << c.what;
  }
}

// What the readers of the configuration and of the member directory pass
// over or change is said once each, on standard error, naming the element.
TEST(DtarvinodMembers, WhatTheReadersPassOverIsWarned) {
  ServerFiles files;
  ASSERT_EQ("", files.dictionary_error());
  // No member is started on these ports. They serve to tell the elements apart in the warnings.
  const int first = FreePort(), repeated = FreePort(), cut = FreePort();
  const std::string plox = files.db() + "/PLOX.xml";
  // Of the four entries two become members: the first, and the one with id 70000, which keeps its
  // low 16 bits: 70000 - 65536 = 4464. The lower-case element and the second SERVER_ID 1 are
  // dropped.
  WriteText(plox, "<PLOX>" + Member(1, first) +
                      "<server SERVER_ID=\"5\" IP_ADDRESS=\"127.0.0.1\" "
                      "PORT=\"7\" DB_NAME=\"n\" DB_DESCRIPTION=\"d\"/>" +
                      Member(1, repeated) + Member(70000, cut) + "</PLOX>");
  // Each of the three places has one misspelt or unknown name: a RESULTSET attribute, a RETRIEVE
  // element and a SERVER attribute.
  const std::string config = files.WriteConfig(
      "<RESULTSET REUS=\"TRUE\"/>"
      "<RETRIEVE><PRUNING_SIZE>3</PRUNING_SIZE></RETRIEVE>",
      "DTARVINO", "TIMOUT=\"5\"");
  RunningServer server(kProgram, config);
  ASSERT_TRUE(server.ready()) << server.Output();
  const std::string out = server.Output();
  for (const std::string& line : {
           config + ": SERVER attribute TIMOUT is not a setting; it is ignored",
           config + ": RESULTSET attribute REUS is not a setting; it is ignored",
           config + ": RETRIEVE element PRUNING_SIZE is not a setting; it is "
                    "ignored",
           plox + ": the element server is not a Server element; it is not "
                  "read as a member",
           plox + ": the Server element at IP_ADDRESS 127.0.0.1 PORT " +
               std::to_string(repeated) +
               " repeats SERVER_ID 1 of an earlier member; it is not read as "
               "a member",
           plox + ": SERVER_ID 70000 of the Server element at IP_ADDRESS "
                  "127.0.0.1 PORT " +
               std::to_string(cut) + " is taken as 4464",
       }) {
    // The closing newline makes sure that nothing follows the expected text on its line.
    EXPECT_NE(out.find("[WARNING] " + line + "\n"), std::string::npos)
        << line << "\n" << out;
  }
  EXPECT_NE(out.find("# of Distributed Servers = 2\n"), std::string::npos);
  EXPECT_NE(out.find("  Server [ID=4464]\n"), std::string::npos);
  EXPECT_EQ(0, server.Interrupt());
}

}  // namespace

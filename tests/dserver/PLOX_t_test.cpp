// The member directory: PLOX.xml and PLOX.conf as written by hand, and the
// schemas asked of real (stand-in) members over loopback.
#include "dserver/PLOX_t.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/MemberStandIn.h"
#include "support/TempDir.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

std::string WriteFile(const TempDir& dir, const std::string& name,
                      const std::string& text) {
  // The unnamed stream is destroyed at the end of its statement, so the text is flushed and the
  // file closed before a caller hands the path to the parser.
  const std::string path = (dir / name).string();
  std::ofstream(path) << text;
  return path;
}

std::string Server(const std::string& attributes) {
  return "<Server " + attributes + "/>";
}

// A complete member element on the loopback address. The extra text is placed among the
// attributes, which is how the tests add a SERVER_ID.
std::string Member(int port, const std::string& more = "") {
  return Server("IP_ADDRESS=\"127.0.0.1\" PORT=\"" + std::to_string(port) +
                "\" DB_NAME=\"db\" DB_DESCRIPTION=\"d\" " + more);
}

struct Parsed {
  int rc;
  std::string out;
  PLOX_t plox;
};

// Fills p in place, so the PLOX_t, whose current points into its own members map, is not copied.
// What the parser prints is caught in p.out for the tests that check messages.
void Parse(const std::string& body, Parsed& p) {
  TempDir dir;
  const std::string path = WriteFile(dir, "PLOX.xml", body);
  CaptureStdout();
  p.rc = p.plox.parse_PLOX(path);
  p.out = GetCapturedStdout();
}

// Explicit ids do not move the automatic count, and a member whose id is already taken is dropped
// without failing the parse.
TEST(PLOX, IdsComeFromTheFileOrCountUpAndTheFirstHolderOfAnIdStays) {
  Parsed p;
  Parse("<PLOX>" + Member(1001) + Member(1002, "SERVER_ID=\"2\"") +
            "<group>" + Member(1003) + "</group>" + Member(1004) +
            Member(1005, "SERVER_ID=\"70000\"") +
            "<server IP_ADDRESS=\"x\" PORT=\"1\" DB_NAME=\"n\" "
            "DB_DESCRIPTION=\"d\"/>" +
            "</PLOX>",
        p);
  ASSERT_EQ(p.rc, 0) << p.out;
  std::map<int16_t, int32_t> ports;
  // The map key and the SERVER_ID inside the entry must agree, also where the id was shortened:
  // 70000 - 65536 = 4464.
  for (const auto& [id, info] : p.plox.members) {
    EXPECT_EQ(id, info.SERVER_ID);
    ports[id] = info.PORT;
  }
  // 1001 takes 1, the explicit 2 is kept, 1003 (nested) takes the automatic
  // 2 and is dropped, 1004 takes 3; 70000 keeps its low 16 bits; the
  // lower-case element is no member.
  EXPECT_EQ(ports, (std::map<int16_t, int32_t>{
                       {1, 1001}, {2, 1002}, {3, 1004}, {4464, 1005}}));
}

// The tab and line break around the address go, while the leading blank of the description stays.
// A negative id is accepted as it is.
TEST(PLOX, AttributeNamesIgnoreCaseAndValuesLoseTabsAndLineBreaks) {
  Parsed p;
  // Character references, since a parser turns literal tabs and line breaks
  // in attribute values into blanks.
  Parse("<PLOX><Server ip_address=\"&#9;10.0.0.9&#13;&#10;\" Port=\"7000\" "
        "db_name=\"news\" Db_Description=\" all news\" server_id=\"-3\"/></PLOX>",
        p);
  ASSERT_EQ(p.rc, 0);
  ASSERT_EQ(p.plox.members.count(-3), 1u);
  const server_info_t& m = p.plox.members.at(-3);
  EXPECT_EQ(m.IP_ADDRESS, "10.0.0.9");
  EXPECT_EQ(m.PORT, 7000);
  EXPECT_EQ(m.DB_NAME, "news");
  EXPECT_EQ(m.DB_DESCRIPTION, " all news");
}

TEST(PLOX, MissingRequiredAttributesStopTheParse) {
  const std::string ok = "IP_ADDRESS=\"h\" PORT=\"1\" DB_NAME=\"n\" DB_DESCRIPTION=\"d\"";
  struct Case {
    std::string attributes;
    std::string message;
  };
  // A value that cannot be used counts as missing: "abc" and "0" as a port give the same message,
  // as an empty DB_NAME does for its attribute.
  const Case cases[] = {
      {"PORT=\"1\" DB_NAME=\"n\" DB_DESCRIPTION=\"d\"", "SERVER - IP_ADDRESS does not exist"},
      {"IP_ADDRESS=\"h\" PORT=\"abc\" DB_NAME=\"n\" DB_DESCRIPTION=\"d\"", "SERVER - PORT does not exist"},
      {"IP_ADDRESS=\"h\" PORT=\"0\" DB_NAME=\"n\" DB_DESCRIPTION=\"d\"", "SERVER - PORT does not exist"},
      {"IP_ADDRESS=\"h\" PORT=\"1\" DB_NAME=\"\" DB_DESCRIPTION=\"d\"", "SERVER - DB_NAME does not exist"},
      {"IP_ADDRESS=\"h\" PORT=\"1\" DB_NAME=\"n\"", "SERVER - DB_DESCRIPTION does not exist"},
  };
  for (const Case& c : cases) {
    Parsed p;
    // The good member comes first, which shows that the parse stops at the bad one and keeps what
    // it had already read.
    Parse("<PLOX>" + Server(ok) + Server(c.attributes) + "</PLOX>", p);
    EXPECT_EQ(p.rc, 1) << c.attributes;
    EXPECT_NE(p.out.find(c.message + "\n"), std::string::npos) << p.out;
    EXPECT_EQ(p.plox.members.size(), 1u);  // the members before it stay
  }
}

TEST(PLOX, UnreadableFileGivesTheParsersCode) {
  // A tag that does not match and a file with no content at all.
  for (const char* body : {"<PLOX><Server></PLOX>", ""}) {
    Parsed p;
    Parse(body, p);
    EXPECT_NE(p.rc, 0);
    EXPECT_NE(p.out.find("DOM Parser Error!!"), std::string::npos);
  }
  PLOX_t plox;
  CaptureStdout();
  EXPECT_NE(plox.parse_PLOX("/no/such/PLOX.xml"), 0);
  EXPECT_NE(GetCapturedStdout().find("FILE : /no/such/PLOX.xml\n"),
            std::string::npos);
}

// An empty directory answers -1001 to a lookup, which sets it apart from an unknown id in a filled
// one, -1002. Printing it is no failure: the count goes to stdout, the warning to stderr, so both
// are captured.
TEST(PLOX, EmptyDirectoryWarnsAndAnswersNoMember) {
  Parsed p;
  Parse("<PLOX><Other/></PLOX>", p);
  ASSERT_EQ(p.rc, 0);
  EXPECT_EQ(p.plox.fill_ServerSchemas(false), -1);
  server_info_t info;
  EXPECT_EQ(p.plox.get_ServerInfo(1, info), -1001);
  CaptureStdout();
  CaptureStderr();
  p.plox.print_PLOX();
  EXPECT_EQ(GetCapturedStdout(), "# of Distributed Servers = 0\n");
  EXPECT_EQ(GetCapturedStderr(),
            "[WARNING] DTARVINO:Checking fire wall, TARVINO AccessDeny and "
            "PLOX configure file\n");
}

// A lookup also moves current: to the member found, or to end() after a miss, when it must not be
// dereferenced.
TEST(PLOX, GetServerInfoCopiesTheMemberOrSaysItIsAbsent) {
  Parsed p;
  Parse("<PLOX>" + Member(1001, "SERVER_ID=\"5\"") + "</PLOX>", p);
  server_info_t info;
  ASSERT_EQ(p.plox.get_ServerInfo(5, info), 0);
  EXPECT_EQ(info.PORT, 1001);
  EXPECT_EQ(p.plox.current->first, 5);
  CaptureStdout();
  EXPECT_EQ(p.plox.get_ServerInfo(6, info), -1002);
  EXPECT_EQ(GetCapturedStdout(), "There is no server with the server id, 6.\n");
  EXPECT_TRUE(p.plox.current == p.plox.members.end());
}

// The comment and the blank line are skipped and several blanks separate like one. The line with
// no port still makes member 4, with an empty address and port 0. The second line for id 3 is
// ignored, since the first holder stays.
TEST(PLOX, ConfFileLinesGiveMembers) {
  TempDir dir;
  const std::string path = WriteFile(
      dir, "PLOX.conf",
      "# members\n\n3 10.0.0.3 7003\n4 onlyaddress\n3 10.0.0.9 7009\n"
      "5  10.0.0.5 7005\n");
  PLOX_t plox;
  plox.members[9] = server_info_t{};  // replaced as a whole
  // Captured to keep the parser's output out of the test log; the text is not checked.
  CaptureStdout();
  ASSERT_EQ(plox.parse_PLOX_Conf(path), 0);
  GetCapturedStdout();
  ASSERT_EQ(plox.members.size(), 3u);
  EXPECT_EQ(plox.members[3].IP_ADDRESS, "10.0.0.3");
  EXPECT_EQ(plox.members[3].PORT, 7003);
  EXPECT_EQ(plox.members[4].IP_ADDRESS, "");
  EXPECT_EQ(plox.members[4].PORT, 0);
  EXPECT_EQ(plox.members[5].IP_ADDRESS, "10.0.0.5");
  EXPECT_EQ(plox.members[5].PORT, 7005);

  CaptureStderr();
  // A file that cannot be opened gives -1 and a message on stderr.
  EXPECT_EQ(plox.parse_PLOX_Conf((dir / "absent.conf").string()), -1);
  EXPECT_NE(GetCapturedStderr().find("File open error:"), std::string::npos);
  EXPECT_FALSE(plox.getAutoConfMode());
}

const char* kSchemas = R"({"schemas": [
  {"schema_name": "news", "tables": [
    {"name": "t1", "id": 1, "document_no": 12},
    {"name": "t2", "id": 2, "document_no": 0}]},
  {"schema_name": "law", "tables": [{"name": "acts", "id": 7, "document_no": 3}]}
]})";

TEST(PLOX, SchemasComeFromEveryMemberThatAnswers) {
  MemberStandIn first(kSchemas);
  MemberStandIn second(R"({"schemas": [{"schema_name": "web", "tables": []}]})");
  int stopped_port = 0;
  {
    MemberStandIn gone("{}");
    stopped_port = gone.port();
  }
  Parsed p;
  Parse("<PLOX>" + Member(first.port(), "SERVER_ID=\"1\"") +
            Member(second.port(), "SERVER_ID=\"2\"") +
            Member(stopped_port, "SERVER_ID=\"3\"") + "</PLOX>",
        p);
  ASSERT_EQ(p.rc, 0);
  CaptureStdout();
  CaptureStderr();
  // The result is 0 although one member failed; that member shows up as a warning on stderr.
  EXPECT_EQ(p.plox.fill_ServerSchemas(false), 0);
  const std::string out = GetCapturedStdout();
  const std::string err = GetCapturedStderr();
  EXPECT_NE(out.find("Checking-ip:127.0.0.1 port:" + std::to_string(first.port())),
            std::string::npos);
  // The whole of stderr is compared, so a warning about either of the answering members would fail
  // here.
  EXPECT_EQ(err, "[WARNING] : checking ip/port or fire wall(ip:127.0.0.1 port:" +
                     std::to_string(stopped_port) + ")\n");
  ASSERT_EQ(p.plox.members.size(), 3u);
  EXPECT_EQ(p.plox.members[1].schemas.size(), 2u);
  EXPECT_EQ(p.plox.members[2].schemas.size(), 1u);
  // The silent member stays in the directory, with no schemas.
  EXPECT_TRUE(p.plox.members[3].schemas.empty());

  CaptureStdout();
  p.plox.print_PLOX();
  const std::string port1 = std::to_string(first.port());
  const std::string port2 = std::to_string(second.port());
  const std::string port3 = std::to_string(stopped_port);
  // A member without schemas is marked by a warning in the listing itself, on stdout, unlike the
  // warning for an empty directory.
  EXPECT_EQ(GetCapturedStdout(),
            "# of Distributed Servers = 3\n"
            "  Server [ID=1]\n    IP_address : 127.0.0.1\n    Port : " + port1 +
                "\n    DB_name : db\n    DB_Description : d\n"
                "    Schema Name: news\n"
                "      t1 (Doc#=12, Table ID=1)\n"
                "      t2 (Doc#=0, Table ID=2)\n"
                "    Schema Name: law\n"
                "      acts (Doc#=3, Table ID=7)\n"
                "  Server [ID=2]\n    IP_address : 127.0.0.1\n    Port : " + port2 +
                "\n    DB_name : db\n    DB_Description : d\n"
                "    Schema Name: web\n"
                "  Server [ID=3]\n    IP_address : 127.0.0.1\n    Port : " + port3 +
                "\n    DB_name : db\n    DB_Description : d\n"
                "<--[WARNING] DTARVINO : Checking fire wall, TARVINO AccessDeny "
                "and PLOX configure file\n");

  // Asked again without force, only the member without schemas is asked.
  const std::size_t asked = first.LogLines().size();
  CaptureStdout();
  CaptureStderr();
  EXPECT_EQ(p.plox.fill_ServerSchemas(false), 0);
  // rfind from position 0 tests for a prefix: the output begins with the check of a member, so the
  // silent one was tried again.
  EXPECT_EQ(GetCapturedStdout().rfind("Checking-ip:", 0), 0u);
  GetCapturedStderr();
  EXPECT_EQ(first.LogLines().size(), asked);
  EXPECT_TRUE(p.plox.members[3].schemas.empty());
}

}  // namespace

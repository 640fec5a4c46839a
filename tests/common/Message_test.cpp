#include "common/Message.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/RequestVocabulary.h"
#include "common/StrX.h"
#include "support/TempDir.h"

namespace {

std::string Written(const std::string& process, const Cparameter_t& record,
                    bool distributed = false) {
  Message m(distributed);
  m.body.process = process;
  EXPECT_EQ(0, m.AssembleMessage(record));
  std::string text;
  m.GetOutdata(text);
  return text;
}

struct Parsed {
  int rc;
  std::string process;
  Cparameter_t record;
  std::string output;  // what the reader printed
};

Parsed Parse(const std::string& text, bool distributed = true) {
  Message m(distributed);
  Parsed p;
  testing::internal::CaptureStdout();
  p.rc = m.ParseMessage(text.c_str(), "XML_BUFFER");
  p.output = testing::internal::GetCapturedStdout();
  p.process = m.body.process;
  EXPECT_EQ(p.rc == 0 ? 0 : 1, m.GetParameter(p.record));
  return p;
}

std::string Envelope(const std::string& version, const std::string& object,
                     const std::string& process = "CHECK_STATUS") {
  return "<Message><Header><Version>" + version +
         "</Version></Header><Body><Process>" + process + "</Process><Object>" +
         object + "</Object></Body></Message>";
}

TEST(Message, CheckStatusRequestByteForByte) {
  Message m;
  m.body.process = "CHECK_STATUS";
  ASSERT_EQ(0, m.AssembleMessage(Cparameter_t()));
  std::string text;
  ASSERT_EQ(0, m.GetOutdata(text));
  EXPECT_EQ(
      "<Message><Header><Version>3.1.30</Version></Header><Body><Process>"
      "CHECK_STATUS</Process><Object></Object></Body></Message>",
      text);
  EXPECT_EQ(122u, text.size());
  EXPECT_EQ('\0', text.c_str()[122]);
  // The output starts afresh once handed out.
  m.GetOutdata(text);
  EXPECT_EQ("", text);

  EXPECT_NE(std::string::npos,
            Written("CHECK_STATUS", Cparameter_t(), true)
                .find("<Version>3.1.30_DTARVINO</Version>"));
}

TEST(Message, VersionRule) {
  struct Row {
    const char* version;
    bool distributedReceiver;
    int rc;
    const char* line;
  } rows[] = {
      {"3.1.30", false, 0, ""},
      {"3.1.7", false, 0, ""},
      {"4.1.30", false, 0, ""},
      {"3.1.", false, 0, ""},
      {"3.2.30", false, 2, "Received Version 3.2.30 is not compatible with 3.1.30\n"},
      {"3.1.30.1", false, 2, "Received Version 3.1.30.1 is not compatible with 3.1.30\n"},
      {"13.1.30", false, 2, "Received Version 13.1.30 is not compatible with 3.1.30\n"},
      {"3.1", false, 2, "Received Version 3.1 is not compatible with 3.1.30\n"},
      {"3130", false, 2, "Invalid Received Version Number : 3130\n"},
      {"3130_DTARVINO", false, 0, ""},
      {"3.2.30_DTARVINO", false, 0, ""},
      {"abc", true, 0, ""},
      {"3.2.30", true, 0, ""},
  };
  for (const Row& row : rows) {
    Parsed p = Parse(Envelope(row.version, ""), row.distributedReceiver);
    EXPECT_EQ(row.rc, p.rc) << row.version;
    std::string expected = row.line;
    if (row.rc != 0) expected += "Message Parsing Error\n";
    EXPECT_EQ(expected, p.output) << row.version;
  }
}

TEST(Message, EnvelopeReading) {
  struct Row {
    const char* name;
    std::string text;
    int rc;
    const char* process;
    const char* output;
  } rows[] = {
      {"lower case", "<message><header><version>3.1.30</version></header><body>"
                     "<process>GET_DB_INFO</process><object><flag>TRUE</flag>"
                     "</object></body></message>", 0, "GET_DB_INFO", ""},
      {"no header", "<Message><Body><Process>X</Process></Body></Message>", 0, "X", ""},
      {"no body", "<Message><Header><Version>3.1.30</Version></Header></Message>", 0,
       "", ""},
      {"body first", "<Message><Body><Process>X</Process></Body><Header><Version>3.1.30"
                     "</Version></Header></Message>", 0, "X", ""},
      {"comment and text between",
       "<!-- c --><Message>\n <Header><Version>3.1.30</Version></Header><!-- c -->\n"
       "<Body>\n<Process>X</Process>\n</Body></Message>", 0, "X", ""},
      {"processing instruction",
       "<Message><Header><Version>3.1.30</Version></Header><?pi x?><Body/></Message>", 1,
       "", "bad element name -> PI\nMessage Parsing Error\n"},
      {"object before process",
       "<Message><Body><Object/><Process>X</Process></Body></Message>", 1, "",
       "Process is not exist  \nMessage Parsing Error\n"},
      {"empty process", "<Message><Body><Process/></Body></Message>", 1, "",
       "Null Value Detect\nMessage Parsing Error\n"},
      {"process holding an element",
       "<Message><Body><Process><a/></Process></Body></Message>", 1, "",
       "Invalid Process Node Child \nMessage Parsing Error\n"},
      {"wrong root", "<Messages/>", 1, "", "bad element name -> MESSAGES\n"},
      {"unknown envelope element", "<Message><Head/></Message>", 1, "",
       "bad element name -> HEAD\nMessage Parsing Error\n"},
      {"version with no text", "<Message><Header><Version/></Header></Message>", 1, "",
       "bad element name -> VERSION\nMessage Parsing Error\n"},
      {"comment inside object",
       "<Message><Body><Process>X</Process><Object><!-- c --></Object></Body></Message>",
       1, "X", "processParameterError\nMessage Parsing Error\n"},
      {"not XML", "<Message><Body>", -2, "", "DOM Parser Error!!\n"},
  };
  for (const Row& row : rows) {
    testing::internal::CaptureStderr();
    Parsed p = Parse(row.text);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(row.rc, p.rc) << row.name;
    EXPECT_EQ(row.process, p.process) << row.name;
    EXPECT_EQ(row.output, p.output) << row.name;
  }
  Parsed flag = Parse(rows[0].text);
  EXPECT_TRUE(flag.record.FLAG);
}

// A document type declaration never belongs in a message, whatever it
// declares.
TEST(Message, DocumentTypeDeclarationsAreRefused) {
  const std::string texts[] = {
      "<!DOCTYPE Message><Message/>",
      "<!DOCTYPE Message [<!ENTITY e SYSTEM \"/etc/passwd\">]><Message><Body>"
      "<Process>&e;</Process></Body></Message>",
      "<?xml version=\"1.0\"?>\n<!DOCTYPE Message [<!ENTITY a \"aaaa\">]><Message/>",
  };
  for (const std::string& text : texts) {
    Parsed p = Parse(text);
    EXPECT_EQ(-1, p.rc) << text;
    EXPECT_EQ("", p.process);
  }
}

// Where no byte search sees the declaration (a message read from a file),
// what it declares still never takes effect.
TEST(Message, EntitiesDeclaredInAFileAreNeverExpanded) {
  TempDir dir;
  const std::string path = (dir / "message.xml").string();
  std::ofstream(path) << "<!DOCTYPE Message [<!ENTITY e \"CHECK_STATUS\">]>"
                      << Envelope("3.1.30", "", "&e;");
  Message m(true);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_NE(0, m.ParseMessage(path.c_str(), "XML_FILE"));
  testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ("", m.body.process);
}

}  // namespace

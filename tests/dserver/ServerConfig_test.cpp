/*
 * Writes small XML configurations into a scratch directory, has read_Configuration load them into
 * config, and checks the fields, the return code and the lines printed on stdout. Read carries a
 * test's text to the reader: it writes server.xml, captures stdout into out_ and returns the
 * result. Server and Database build the two elements a configuration needs, so a test appends just
 * the elements it is about. config outlives a read and a test, so expected defaults rely on each
 * read putting back what the one before it changed.
 */
#include "dserver/ServerConfig.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/IconvString.h"
#include "support/ServerTestFiles.h"
#include "support/TempDir.h"

namespace {

class ServerConfigTest : public ::testing::Test {
 protected:
  // A root without a lib directory is refused, as the "/none" row below shows, so lib has to exist
  // before the first Read.
  void SetUp() override { ::mkdir((dir_ / "lib").c_str(), 0755); }

  std::string Server(const std::string& extra = "") const {
    return "<SERVER TYPE=\"DTARVINO\" IP_ADDRESS=\"10.0.0.5\" TARVINO_ROOT=\"" +
           dir_.str() + "\" PORT=\"7000\" NO_OF_CHILD=\"4\" " + extra + "/>";
  }
  static std::string Database(const std::string& extra = "") {
    return "<DATABASE DIRECTORY=\"/data/db\" NAME=\"news\" " + extra + "/>";
  }
  // Reads `body` inside SERVERCONFIG (or `whole` as the file); keeps stdout.
  int Read(const std::string& body, std::string* whole = nullptr) {
    std::string file = (dir_ / "server.xml").string();
    // whole replaces the root element too, and body is then ignored; wrong roots, broken XML and
    // files with an encoding declaration come in this way.
    WriteText(file, whole ? *whole : "<SERVERCONFIG>" + body + "</SERVERCONFIG>");
    ::testing::internal::CaptureStdout();
    // GoogleTest allows one stdout capture at a time, so the capture is closed before returning,
    // and Read must not be called inside another.
    int result = read_Configuration(file);
    out_ = ::testing::internal::GetCapturedStdout();
    return result;
  }

  TempDir dir_;
  std::string out_;
};

TEST_F(ServerConfigTest, FullConfigurationAndDefaults) {
  ASSERT_EQ(0, Read(Server() + Database()));
  EXPECT_EQ(1, config.TYPE);
  EXPECT_EQ("10.0.0.5", config.IP_ADDRESS);
  EXPECT_EQ(7000, config.PORT);
  EXPECT_EQ(4, config.NO_OF_CHILD);
  EXPECT_EQ(60, config.TIMEOUT);
  EXPECT_NE(out_.find("SERVER - TIMEOUT is DEFAULT VALUE(60 seconds)\n"),
            std::string::npos);
  // A missing DESCRIPTION is reported but not refused, and takes the value of NAME.
  EXPECT_EQ("news", config.DESCRIPTION);
  EXPECT_NE(out_.find("DATABASE - DESCRIPTION doesn't exist\n"),
            std::string::npos);
  // The stored directory gains the slash that "/data/db" lacks, and the pid file's name carries
  // the port, 7000; "/db/" in the next test gets no second slash.
  EXPECT_EQ("/data/db/tarvinod7000.pid", config.PID_PATH);
  EXPECT_EQ("/data/db/", config.LOG_PATH);
  // No RESULTSET and no RETRIEVE element.
  EXPECT_EQ(1000, config.MAX_RESULT_SIZE);
  EXPECT_EQ(0, config.SET_SIZE);
  EXPECT_FALSE(config.REUSE);
  EXPECT_EQ(100000, config.MAX_SORTING_SIZE);
  EXPECT_EQ(1000u, config.MAX_DOCUMENT_LIST_SIZE);
  EXPECT_EQ(-1, config.MAX_ASTERISK_QUERY_LENGTH);
  // Without an ACCESSLIST element the list still holds loopback, as administrator.
  ASSERT_EQ(1u, config.ACCESSLIST.size());
  EXPECT_EQ("127.0.0.1", config.ACCESSLIST[0].address);
  EXPECT_TRUE(config.ACCESSLIST[0].admin);
}

TEST_F(ServerConfigTest, NamesMatchInAnyCaseAndTypeWordMarksMemberServer) {
  std::string body =
      "<!-- c --><server type=\"tarVino\" ip_address=\"h\" Tarvino_Root=\"" +
      dir_.str() + "/\" port=\"7001\" no_of_child=\"1\" timeout=\"5\"/>" +
      "<database directory=\"/db/\" name=\"n\" description=\"d\"/>"
      "<ResultSet MAX_RESULT_SIZE=\"-3\" SET_SIZE=\"9\" REUSE=\"yes\"/>";
  ASSERT_EQ(0, Read(body));
  EXPECT_EQ(0, config.TYPE);
  EXPECT_EQ(7001, config.PORT);
  EXPECT_EQ(5, config.TIMEOUT);
  EXPECT_EQ("/db/tarvinod7001.pid", config.PID_PATH);
  EXPECT_EQ("/db/", config.LOG_PATH);
  // -3 is passed over without refusing the file and the default 1000 stands, while SET_SIZE in the
  // same element is taken.
  EXPECT_EQ(1000, config.MAX_RESULT_SIZE);
  EXPECT_EQ(9, config.SET_SIZE);
  EXPECT_TRUE(config.REUSE);

  // Without a TYPE the configuration is a member server's.
  ASSERT_EQ(0, Read("<SERVER IP_ADDRESS=\"h\" TARVINO_ROOT=\"" + dir_.str() +
                    "\" PORT=\"1\" NO_OF_CHILD=\"1\"/>" + Database()));
  EXPECT_EQ(0, config.TYPE);
}

TEST_F(ServerConfigTest, RefusedConfigurationsSayWhy) {
  const std::string root = dir_.str();
  // 111 characters with the slash. The message expected for it is the one for a missing attribute,
  // not the one that names lib.
  std::string longRoot = "/" + std::string(110, 'r');
  // Unusable values share the message of absent ones, as with PORT "abc" or zero children. The
  // first row cuts the 11 characters PORT="7000" out of Server's text, found at the same offset
  // with or without extra, because XML forbids the same attribute twice in an element.
  struct Case {
    std::string body;
    std::string message;
  } cases[] = {
      {Server("PORT=\"abc\"").replace(Server().find("PORT=\"7000\""), 11, ""),
       "SERVER - PORT doesn't exist"},
      {"<SERVER TARVINO_ROOT=\"" + root + "\" PORT=\"1\" NO_OF_CHILD=\"1\"/>",
       "SERVER - IP_ADDRESS doesn't exist"},
      {"<SERVER IP_ADDRESS=\"h\" TARVINO_ROOT=\"" + root +
           "/none\" PORT=\"1\" NO_OF_CHILD=\"1\"/>",
       "SERVER - " + root + "/none/lib doesn't exist"},
      {"<SERVER IP_ADDRESS=\"h\" TARVINO_ROOT=\"" + longRoot +
           "\" PORT=\"1\" NO_OF_CHILD=\"1\"/>",
       "SERVER - TARVINO_ROOT doesn't exist"},
      {"<SERVER IP_ADDRESS=\"h\" TARVINO_ROOT=\"" + root +
           "\" PORT=\"1\" NO_OF_CHILD=\"0\"/>",
       "SERVER - NO_OF_CHILD doesn't exist"},
      {Database(), "SERVER - IP_ADDRESS doesn't exist"},
      {Server(), "DATABASE - DIRECTORY doesn't exist"},
      {Server() + "<DATABASE DIRECTORY=\"/d\"/>", "DATABASE - NAME doesn't exist"},
      {Server() + Database() + "<ACCESSLIST IP=\" \t \"/>",
       "ACCESSLIST - IP doesn't exist"},
      {Server() + Database() + "<USERWEIGHTSECTION METHOD=\"LOG\"/>",
       "User Wegith section - Name doesn't exist"},
      {Server() + Database() + "<CACHE/>", "bad element name 1-> CACHE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(kConfigRefused, Read(c.body));
    // Searched for rather than compared whole, because defaulted settings print lines of their
    // own, such as the one for TIMEOUT.
    EXPECT_NE(out_.find(c.message + "\n"), std::string::npos) << out_;
  }

  std::string wrongRoot = "<CONFIG/>";
  EXPECT_EQ(kConfigRefused, Read("", &wrongRoot));
  EXPECT_NE(out_.find("bad element name -> CONFIG\n"), std::string::npos);
}

TEST_F(ServerConfigTest, UnreadableFilesAreParsingErrors) {
  std::string empty, broken = "<SERVERCONFIG><SERVER></SERVERCONFIG>";
  for (std::string* whole : {&empty, &broken}) {
    // Two reads ask two things of the result: a parse failure is not success, and it differs from
    // kConfigRefused, the answer to well-formed XML with unacceptable content.
    EXPECT_NE(0, Read("", whole));
    EXPECT_NE(kConfigRefused, Read("", whole));
    EXPECT_NE(out_.find("Config File Parsing Error !! \n"), std::string::npos);
  }
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(-1, read_Configuration((dir_ / "missing.xml").string()));
  ::testing::internal::GetCapturedStdout();
}

TEST_F(ServerConfigTest, AccessListAndUserWeightSections) {
  ASSERT_EQ(0, Read(Server() + Database() +
                    "<ACCESSLIST IP=\" 127.0.0.1 \" ADMIN=\"false\"/>"
                    "<ACCESSLIST IP=\"10.*\" ADMIN=\"TRUE\"/>"
                    "<ACCESSLIST IP=\"192.168.1.7\"/>"
                    "<USERWEIGHTSECTION NAME=\" title \" METHOD=\"log\"/>"
                    "<USERWEIGHTSECTION NAME=\"body\" METHOD=\"LOG\"/>"
                    "<USERWEIGHTSECTION NAME=\"date\" METHOD=\"ROOT\"/>"));
  ASSERT_EQ(3u, config.ACCESSLIST.size());
  // Three elements give three entries: the padded loopback address is trimmed and falls together
  // with the built-in entry, which stays administrator despite ADMIN="false".
  EXPECT_EQ("127.0.0.1", config.ACCESSLIST[0].address);
  EXPECT_TRUE(config.ACCESSLIST[0].admin);
  EXPECT_EQ("10.*", config.ACCESSLIST[1].address);
  EXPECT_TRUE(config.ACCESSLIST[1].admin);
  EXPECT_EQ("192.168.1.7", config.ACCESSLIST[2].address);
  EXPECT_FALSE(config.ACCESSLIST[2].admin);
  ASSERT_EQ(3u, config.USERWEIGHTSECTION.size());
  EXPECT_EQ("title", config.USERWEIGHTSECTION[0].name);
  // METHOD is matched with its case: "log" gives 0, "LOG" gives 1 and "ROOT" gives 2.
  EXPECT_EQ(0, config.USERWEIGHTSECTION[0].method);
  EXPECT_EQ(1, config.USERWEIGHTSECTION[1].method);
  EXPECT_EQ(2, config.USERWEIGHTSECTION[2].method);
}

TEST_F(ServerConfigTest, RetrieveAndMemoryDatabaseSettings) {
  ASSERT_EQ(0, Read(Server() + Database() +
                    "<RETRIEVE PRUNING_SIZE=\"7\" MAX_SORTING_SIZE=\"500\" "
                    "MAX_ASTERISK_QUERY_LENGTH=\"3\" "
                    "USER_WEIGHTING_SECTIONS=\" a  b \" SEARCH_PRIORITY=\"2\"/>"
                    "<MEMORYDB MEMORY_FILTERING_MODE=\"TRUE\">"
                    "<MEMORYSECTION NAME=\"s\" TARGET_TABLES=\"t1  t2\"/>"
                    "<MEMORYSECTION NAME=\"s\" TARGET_TABLES=\"t3\"/>"
                    "<MEMORYSECTION NAME=\"u\" TARGET_SCHEMAS=\"k\"/>"
                    "</MEMORYDB>"));
  EXPECT_EQ(7u, config.PRUNING_SIZE);
  EXPECT_EQ(500, config.MAX_SORTING_SIZE);
  EXPECT_NE(out_.find(" config-sorting:500\n"), std::string::npos);
  EXPECT_EQ(3, config.MAX_ASTERISK_QUERY_LENGTH);
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), config.USER_WEIGHTING_SECTIONS);
  EXPECT_TRUE(config.MEMORY_FILTERING_MODE);
  // The second "s" adds no entry and does not replace the first: its t3 is absent below. The size
  // is checked before the lookups because operator[] on a map would insert a missing name.
  ASSERT_EQ(2u, config.MEMORYSECTION.size());
  EXPECT_EQ(0, config.MEMORYSECTION["s"].kind);
  EXPECT_EQ((std::vector<std::string>{"t1", "t2"}), config.MEMORYSECTION["s"].names);
  EXPECT_EQ(1, config.MEMORYSECTION["u"].kind);

  // A stray element in MEMORYDB stops the reading: RETRIEVE after it is lost.
  ASSERT_EQ(0, Read(Server() + Database() + "<MEMORYDB><OTHER/></MEMORYDB>"
                    "<RETRIEVE MAX_SORTING_SIZE=\"5\"/>"));
  EXPECT_NE(out_.find("Invalid MemoryDB Option\n"), std::string::npos);
  // Neither the unread 5 nor the 500 of the first read: the second read put the default back.
  EXPECT_EQ(100000, config.MAX_SORTING_SIZE);
}

TEST_F(ServerConfigTest, EucKrFileIsConvertedOnlyWhenDeclaredOnFirstLine) {
  std::string korean = "\xea\xb2\x80\xec\x83\x89";  // two syllables, UTF-8
  std::string euckr;
  ASSERT_EQ(0, IconvString("UTF-8", "EUC-KR", korean, euckr));
  std::string body = "<SERVERCONFIG>" + Server() +
                     Database("DESCRIPTION=\"" + euckr + "\"") +
                     "</SERVERCONFIG>";
  std::string twoLines = "<?xml version=\"1.0\" encoding=\"EUC-KR\"?>\n" + body;
  ASSERT_EQ(0, Read("", &twoLines));
  EXPECT_EQ(korean, config.DESCRIPTION);


  // Only a declaration on the first line of a text with a line end counts.
  std::string result;
  // The first text has no line end, the second has its declaration on line two; both must come
  // back with their EUC-KR bytes untouched.
  for (std::string text : {"<?xml encoding=\"EUC-KR\"?>" + euckr,
                           "<a/>\n<?xml encoding=\"EUC-KR\"?>" + euckr}) {
    ServerConfig::convert_code_euckr2utf8(text, result);
    EXPECT_EQ(text, result);
  }
  ServerConfig::convert_code_euckr2utf8("<?xml encoding=\"euckr\"?>\n" + euckr,
                                        result);
  // The declaration is rewritten together with the bytes, since a parser told EUC-KR would misread
  // UTF-8 text. The spelling "euckr" without a hyphen counts too.
  EXPECT_EQ("<?xml encoding=\"utf-8\"?>\n" + korean, result);
}

TEST_F(ServerConfigTest, PrintedConfiguration) {
  ASSERT_EQ(0, Read(Server() + Database("DESCRIPTION=\"d\"") +
                    "<ACCESSLIST IP=\"10.*\"/>"));
  ::testing::internal::CaptureStdout();
  print_configuration();
  std::string printed = ::testing::internal::GetCapturedStdout();
  const std::string dd(53, '='), r(53, '-');
  // Compared as a whole, so tabs, spelling and order matter. Loopback is listed though the XML
  // names just 10.*, and DIRECTORY is printed as given, without the slash that LOG_PATH gains.
  EXPECT_EQ(dd + "\n" + dd + "\n<Server> \n" + r +
                "\nSERVER_TYPE \t: DTARVINO\nIP_ADDRRESS \t: 10.0.0.5\n"
                "PORT \t\t: 7000\nNO_OF_CHILD \t: 4\nTARVINO_ROOT \t:" +
                dir_.str() + "\n\n<Database> \n" + r +
                "\nDIRECTORY \t: /data/db\nNAME \t\t: news\nDESCRIPTION \t: d\n"
                "\n<ResultSet> \n" + r +
                "\nMAX_RESULT_SIZE : 1000\nREUSE \t\t: FALSE\n"
                "\n<AccessList> \n" + r +
                "\nIP \t\t: 127.0.0.1\nIP \t\t: 10.*\n" + r +
                "\n\n<Retrieve> \n" + r +
                "\nMAX_SORTING_SIZE \t: 100000\n"
                "MAX_DOCUMENT_LIST_SIZE \t: 1000\n" + r + "\n",
            printed);
}

}  // namespace

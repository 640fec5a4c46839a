/*
 * Exercises the DOM wrapper from single lookups up to use by several threads. A wrapper parses a
 * buffer or a file, then hands out the document, its names and attributes, or the text of the last
 * error. Parsers are passed on between wrappers of one thread, so several tests check that nothing
 * of an earlier parse remains. Others check that entities cannot reach files or grow without
 * limit.
 */
#include "common/TarvinoDomParser.h"

#include "common/StrX.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Call this only after a successful parse, since a fresh wrapper has no document. The element
// stays tied to the wrapper it came from.
xercesc::DOMElement* Root(TarvinoDomParser& p) {
  return p.GetDocument()->getDocumentElement();
}

TEST(TarvinoDomParser, NamesUpperCasedAndAttributesTrimmed) {
  TarvinoDomParser p;
  // Port and port are two different attributes to XML, so the text is well formed; they collide
  // only once both are upper-cased.
  ASSERT_EQ(0, p.CallXercesXMLParser(
                   "<server Port=\"1\" Path=\"&#9; 10 &#13;&#10;\" "
                   "port=\"2\"><!-- note --><child/></server>",
                   "XML_BUFFER"));
  xercesc::DOMElement* root = Root(p);
  EXPECT_EQ("SERVER", p.GetNodeName(root));

  DUAttribute attrs;
  ASSERT_EQ(0, p.GetAttributes(root, attrs));
  // Names are upper-cased, so lookups must ask upper-case; a repeated name
  // keeps both pairs and the first one wins.
  EXPECT_EQ("", attrs.getValue("Port"));
  EXPECT_EQ("1", attrs.getValue("PORT"));
  // The tab and the line break around the value are cut off, but the blanks next to the number
  // stay.
  EXPECT_EQ(" 10 ", attrs.getValue("PATH"));
  EXPECT_EQ(3u, attrs.attributes().size());

  EXPECT_EQ(8, p.GetNodeType(root->getFirstChild()));  // the comment
  xercesc::DOMNode* found = nullptr;
  EXPECT_EQ(0, p.GetNodewithName(root, "CHILD", found));
  EXPECT_EQ(root->getLastChild(), found);
  // The name to look for is not upper-cased by the call, so a lower-case name finds nothing and
  // gives 1.
  EXPECT_EQ(1, p.GetNodewithName(root, "child", found));
  // A node without an attribute map.
  EXPECT_EQ(-1, p.GetAttributes(root->getFirstChild(), attrs));
  EXPECT_EQ("", p.GetNodeValue(nullptr));
}

TEST(TarvinoDomParser, ErrorTextAndResetBetweenParses) {
  TarvinoDomParser p;
  EXPECT_EQ(-2, p.CallXercesXMLParser("<a>\n<b></a>", "XML_BUFFER"));
  EXPECT_EQ(0u, p.GetLastError().rfind("Fatal Error at line 2, column ", 0))
      << p.GetLastError();
  EXPECT_NE(std::string::npos, p.GetLastError().find(", Message: "));
  // A later good parse is not held to the earlier failure.
  EXPECT_EQ(0, p.CallXercesXMLParser("<a/>", "XML_BUFFER"));
  EXPECT_EQ("", p.GetLastError());
  EXPECT_EQ("A", p.GetNodeName(Root(p)));
}

// A wrapper takes over the parser of one that ended in the same thread:
// nothing of the earlier wrapper's documents, errors or declarations may
// reach it.
TEST(TarvinoDomParser, ANewWrapperStartsCleanAfterAnEndedOne) {
  {
    // The inner block ends this wrapper before the next one is made, which is what lets its parser
    // be taken over.
    TarvinoDomParser failed;
    EXPECT_EQ(-2, failed.CallXercesXMLParser("<a>\n<b></a>", "XML_BUFFER"));
  }
  {
    TarvinoDomParser next;
    EXPECT_EQ(nullptr, next.GetDocument());
    EXPECT_EQ(0, next.CallXercesXMLParser("<b><c/></b>", "XML_BUFFER"));
    EXPECT_EQ("", next.GetLastError());
    EXPECT_EQ("B", next.GetNodeName(Root(next)));
  }
  {
    TarvinoDomParser declares;
    ASSERT_EQ(0, declares.CallXercesXMLParser(
                     "<!DOCTYPE a [<!ELEMENT a (#PCDATA)><!ENTITY x \"yz\">]><a>&x;</a>",
                     "XML_BUFFER"));
  }
  TarvinoDomParser later;
  // The entity was declared only in the previous document. Were its declaration still known, this
  // text would parse and give "yz".
  EXPECT_EQ(-2, later.CallXercesXMLParser("<a>&x;</a>", "XML_BUFFER"));
  EXPECT_NE(std::string::npos, later.GetLastError().find("x")) << later.GetLastError();

  // Two at once never share a parser: each keeps its own document.
  TarvinoDomParser first, second;
  ASSERT_EQ(0, first.CallXercesXMLParser("<one/>", "XML_BUFFER"));
  ASSERT_EQ(0, second.CallXercesXMLParser("<two/>", "XML_BUFFER"));
  EXPECT_EQ("ONE", first.GetNodeName(Root(first)));
  EXPECT_EQ("TWO", second.GetNodeName(Root(second)));
}

TEST(TarvinoDomParser, UnknownModeAndFiles) {
  TarvinoDomParser p;
  testing::internal::CaptureStderr();
  // The mode is compared with regard to case. An unknown mode gives 1 and a line on standard
  // error, and nothing is parsed.
  EXPECT_EQ(1, p.CallXercesXMLParser("<a/>", "xml_buffer"));
  EXPECT_EQ(1, p.CallXercesXMLParser("/dev/null", "xml_file"));
  EXPECT_EQ("srcType is not correct\n\nsrcType is not correct\n\n",
            testing::internal::GetCapturedStderr());

  // mkstemp writes the final name into this array, so it cannot be a string literal.
  char path[] = "/tmp/domparserXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is parsed.
  std::ofstream(path) << "<?xml version=\"1.0\"?>\n<Config Name=\"x\"/>\n";
  EXPECT_EQ(0, p.CallXercesXMLParser(path, "XML_FILE"));
  EXPECT_EQ("CONFIG", p.GetNodeName(Root(p)));
  // Without a mode the argument is taken as a file path.
  EXPECT_EQ(0, p.CallXercesXMLParser(std::string(path)));
  std::remove(path);
  testing::internal::CaptureStderr();
  EXPECT_NE(0, p.CallXercesXMLParser(path, "XML_FILE"));
  testing::internal::GetCapturedStderr();
}

TEST(TarvinoDomParser, Utf8ValuesAreCutAt1000Bytes) {
  // 500 two-byte characters: 1000 bytes fit, a 1001st byte would split one.
  std::string hangulish;
  for (int i = 0; i < 750; ++i) hangulish += "\xC3\xA9";  // 1500 bytes
  // The x shifts each character of w by one byte. After 499 characters 999 bytes are used, and the
  // next would end at 1001, so the value stops at 999.
  std::string text = "<a v=\"" + hangulish + "\" w=\"x" + hangulish + "\"/>";
  TarvinoDomParser p;
  ASSERT_EQ(0, p.CallXercesXMLParser(text.c_str(), "XML_BUFFER"));
  DUAttribute attrs;
  ASSERT_EQ(0, p.GetAttributes(Root(p), attrs, "UTF-8"));
  EXPECT_EQ(hangulish.substr(0, 1000), attrs.getValue("V"));
  EXPECT_EQ("x" + hangulish.substr(0, 998), attrs.getValue("W"));
}

// XML from the network must never make the process read a file, while the
// internal DTDs of operator files keep working.
TEST(TarvinoDomParser, ExternalEntitiesAreNeverRead) {
  char path[] = "/tmp/domsecretXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(6, write(fd, "SECRET", 6));
  close(fd);
  const std::string p = path;
  const std::string dtd = "<!DOCTYPE a [<!ELEMENT a (#PCDATA)>";
  // The cases reach for the file in four ways: an entity with a file URL, one with a plain path, a
  // parameter entity, and an external DTD.
  const std::string cases[] = {
      dtd + "<!ENTITY x SYSTEM \"file://" + p + "\">]><a>&x;</a>",
      dtd + "<!ENTITY x SYSTEM \"" + p + "\">]><a>&x;</a>",
      dtd + "<!ENTITY % x SYSTEM \"" + p + "\"> %x;]><a/>",
      "<!DOCTYPE a SYSTEM \"" + p + "\"><a/>",
  };
  for (const std::string& text : cases) {
    TarvinoDomParser parser;
    EXPECT_EQ(-2, parser.CallXercesXMLParser(text.c_str(), "XML_BUFFER"))
        << text;
    // The error must name the path, which shows that the parse failed over this file and not over
    // some other mistake in the text.
    EXPECT_NE(std::string::npos, parser.GetLastError().find(p)) << text;
  }
  std::remove(path);

  TarvinoDomParser parser;
  ASSERT_EQ(0, parser.CallXercesXMLParser(
                   (dtd + "<!ENTITY x \"yz\">]><a>&x;&x;</a>").c_str(),
                   "XML_BUFFER"));
  EXPECT_EQ("yzyz", StrX(Root(parser)->getTextContent()).localForm());
}

// Each level refers ten times to the one below, starting from ten characters, so n levels expand
// to 10 to the power n + 1: 1000 characters for 2, a billion for 8.
std::string EntityChain(int levels) {
  std::string text =
      "<!DOCTYPE a [<!ELEMENT a (#PCDATA)><!ENTITY e0 \"xxxxxxxxxx\">";
  for (int i = 1; i <= levels; ++i) {
    text += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) text += "&e" + std::to_string(i - 1) + ";";
    text += "\">";
  }
  return text + "]><a>&e" + std::to_string(levels) + ";</a>";
}

TEST(TarvinoDomParser, EntityBombIsRefused) {
  TarvinoDomParser p;
  EXPECT_EQ(0, p.CallXercesXMLParser(EntityChain(2).c_str(), "XML_BUFFER"));
  EXPECT_EQ(1000u, StrX(Root(p)->getTextContent()).localForm().size());
  // A billion characters from half a kilobyte.
  EXPECT_EQ(-2, p.CallXercesXMLParser(EntityChain(8).c_str(), "XML_BUFFER"));
  // The failure has to come from the limit on expansions, not from running out of memory or a
  // syntax error.
  EXPECT_NE(std::string::npos, p.GetLastError().find("entity expansions"));
}

TEST(TarvinoDomParser, WrappersLiveSideBySideInThreads) {
  std::vector<std::thread> threads;
  // Each thread has its own slot to count in, so no lock is needed. The slots are read only after
  // all threads have been joined.
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t) {
    // The index is captured by value because the loop changes it while the threads run.
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 50; ++i) {
        // A new wrapper in each round repeats the handing over of a parser within the thread,
        // while the other threads do the same.
        TarvinoDomParser p;
        if (p.CallXercesXMLParser("<a><b>v</b></a>", "XML_BUFFER") != 0 ||
            p.GetNodeName(p.GetDocument()->getDocumentElement()) != "A")
          ++failures[t];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int f : failures) EXPECT_EQ(0, f);
}

}  // namespace

/*
 * Checks how an imported document body is cut into sections and how entities in them are replaced.
 * `AnalyzeDocument` takes the text from `doc_text`, removes comments, and fills two parallel
 * lists, where a value belongs to the name at the same index. `ChangeSpecialChars` then rewrites
 * the values in place and uses the names to choose which ones. Problems in a body are printed to
 * standard output along with a negative result, so the tests capture that stream.
 */
#include "import/AnalyzeDocument.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

using Strings = std::vector<std::string>;

// Runs the split with standard output captured.
int Split(T_DOC& doc, const std::string& body, Strings& names, Strings& values,
          std::string* printed = nullptr) {
  doc.doc_text = body;
  std::ostringstream out;
  std::streambuf* old = std::cout.rdbuf(out.rdbuf());
  const int result = AnalyzeDocument(doc, names, values);
  // Has to run before `out` goes away, or `std::cout` would be left pointing at a destroyed
  // buffer.
  std::cout.rdbuf(old);
  if (printed) *printed = out.str();
  return result;
}

// Success is 1, not 0, also for a body without sections. In the joined-opener case, erasing "<!--
// x -->" leaves "<!-- y -->", which is then erased in turn.
TEST(AnalyzeDocumentTest, SplitsSectionsInBodyOrder) {
  const struct {
    std::string body;
    Strings names;
    Strings values;
  } cases[] = {
      {"<TITLE>a</TITLE>\n<BODY>b\nc</BODY>\n", {"TITLE", "BODY"}, {"a", "b\nc"}},
      // markup inside a value is kept; only its own closing tag ends it
      {"<A><b>x</b> <A2></A2></A>", {"A"}, {"<b>x</b> <A2></A2>"}},
      // comments go first, text between sections is ignored
      {"junk<!-- <X>y</X> -->\n<A>1</A>tail <!--c-->\n<B></B>", {"A", "B"}, {"1", ""}},
      // an attribute becomes part of the name (its closing tag exists here)
      {"<A k=1>v</A k=1>", {"A k=1"}, {"v"}},
      {"no sections at all\n", {}, {}},
      // erasing a comment can join an opener, which is a comment too
      {"<A>1</A><!<!-- x -->-- y --><B>2</B>", {"A", "B"}, {"1", "2"}},
      {"<A><!---->1<!-- -- ->--></A><!-- a --><!-- b -->", {"A"}, {"1"}},
  };
  for (const auto& c : cases) {
    T_DOC doc;
    doc.encoding = 1;
    Strings names, values;
    EXPECT_EQ(Split(doc, c.body, names, values), 1) << c.body;
    EXPECT_EQ(names, c.names) << c.body;
    EXPECT_EQ(values, c.values) << c.body;
  }
}

TEST(AnalyzeDocumentTest, MalformedBodiesFailWithTheirMessage) {
  const struct {
    std::string body;
    std::string message;
  } cases[] = {
      {"<A>x</A><!-- open", "ERROR [7 : "},
      {"<A>x</A><!<!-- a -->-- open", "ERROR [7 : "},
      {"<A>x</A> <B", "ERROR [7 : '>'"},
      {"<A>x</B>", "[</A>]"},  // the closing tag that was looked for
  };
  for (const auto& c : cases) {
    T_DOC doc;
    doc.encoding = 1;
    // Has no bearing on the split; it is the number expected after "ERROR [" in the message.
    doc.doc_count = 7;
    Strings names, values;
    std::string printed;
    EXPECT_LT(Split(doc, c.body, names, values, &printed), 0) << c.body;
    EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    EXPECT_NE(printed.find(std::string(67, '-') + "\n"), std::string::npos);
  }
}

// Two characters of two bytes each become two of three bytes each.
TEST(AnalyzeDocumentTest, EucKrValuesBecomeUtf8AndNamesStay) {
  T_DOC doc;
  doc.encoding = 0;
  Strings names, values;
  // "한글" in EUC-KR
  ASSERT_EQ(Split(doc, "<TITLE>\xC7\xD1\xB1\xDB</TITLE>", names, values), 1);
  EXPECT_EQ(names, Strings{"TITLE"});
  EXPECT_EQ(values, Strings{"\xED\x95\x9C\xEA\xB8\x80"});
}

// A replacement can complete a new entity, which is replaced as well: "&amp;lt;" becomes "&lt;"
// and then "<". Other entities such as "&quot;" and ones lacking the semicolon stay. The document
// names no sections, so the value is converted whatever its section is called.
TEST(ChangeSpecialCharsTest, ReplacesTheThreeEntitiesRepeatedly) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"a &amp;lt; b", "a < b"},
      {"&amp;amp;amp;", "&"},
      {"x &gt; y &lt; z &quot;", "x > y < z &quot;"},
      {"&&amp;gt;gt;", "&>gt;"},
      {"plain", "plain"},
      {"&amp;gt; &lt;&amp;amp;gt;", "> <>"},
      {"a;b&; &amp &gt", "a;b&; &amp &gt"},
  };
  for (const auto& c : cases) {
    T_DOC doc;
    Strings values{c.in};
    ChangeSpecialChars(doc, {"TITLE"}, values);
    EXPECT_EQ(values[0], c.out) << c.in;
  }
}

TEST(ChangeSpecialCharsTest, OnlyTheNamedSectionsWhenSomeAreNamed) {
  T_DOC doc;
  doc.convert_sections = {"A", ""};
  Strings values{"&lt;", "&lt;"};
  // Both values are the same, so the difference in the result comes from the section names alone.
  ChangeSpecialChars(doc, {"A", "B"}, values);
  EXPECT_EQ(values, (Strings{"<", "&lt;"}));
}

}  // namespace

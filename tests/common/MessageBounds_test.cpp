// The markup count that keeps pathological texts away from the DOM parser,
// with small limits so each row shows one edge.
#include "common/MessageBounds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeat(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

TEST(MessageBounds, CountsNodesAttributesAndDepth) {
  const MessageLimits limits{10, 3, 4, 5, 8};
  struct Row {
    const char* name;
    std::string text;
    std::string refusal;  // empty: accepted
  };
  const Row rows[] = {
      {"ten empty elements", Repeat("<a/>", 10), ""},
      {"eleven empty elements", Repeat("<a/>", 11), "more than 10 markup nodes"},
      {"comments count", Repeat("<a/>", 6) + Repeat("<!---->", 5),
       "more than 10 markup nodes"},
      {"instructions and CDATA count", Repeat("<?p x?><![CDATA[<a><a>]]>", 6),
       "more than 10 markup nodes"},
      {"markup inside a comment is not counted",
       "<a><!--" + Repeat("<b>", 50) + "--></a>", ""},
      {"end tags are not nodes", Repeat("<a></a>", 10), ""},
      {"three attributes", "<a x=\"1\" y='2' z=\"3\"/>", ""},
      {"four attributes", "<a w=\"0\" x=\"1\" y='2' z=\"3\"/>",
       "more than 3 attributes in one element"},
      {"'>' and quotes inside values", "<a x=\"'>'\" y='\">'/><b/>", ""},
      {"five attributes in all", "<a x=\"\" y=\"\"/><b x=\"\" y=\"\" z=\"\"/>", ""},
      {"six attributes in all", "<a x=\"\" y=\"\"/><b x=\"\" y=\"\" z=\"\"/><c x=''/>",
       "more than 5 attributes"},
      {"eight bytes of values", "<a x=\"1234\"/><b y='5678'/>", ""},
      {"nine bytes of values", "<a x=\"1234\"/><b y='56789'/>",
       "more than 8 bytes of attribute values"},
      {"a value cut short counts to the end", "<a x=\"123456789", 
       "more than 8 bytes of attribute values"},
      {"four open at once", "<a><b><c><d/></c></b></a>", ""},
      {"five open at once", "<a><b><c><d><e></e></d></c></b></a>",
       "more than 4 elements nested"},
      {"closed siblings do not nest", "<a>" + Repeat("<b></b>", 8) + "</a>", ""},
      {"text between markup", "<a>x > y</a>", ""},
      {"cut short", "<a x=\"", ""},
      {"no markup", "plain text", ""},
  };
  for (const Row& row : rows)
    EXPECT_EQ(CheckMessageBounds(row.text, limits), row.refusal) << row.name;
}

// Markup too dense for its text: a tree costs some hundred bytes a node,
// however short the node's markup.
TEST(MessageBounds, LargeTextsMustNotBeDenserThanTheBoundAllows) {
  const MessageLimits limits{1000, 100, 10, 1000, 1000, 8, 5};
  struct Row {
    const char* name;
    std::string text;
    std::string refusal;
  };
  const Row rows[] = {
      {"small texts may be dense", Repeat("<a/>", 8), ""},
      {"dense past the free count", Repeat("<a/>", 9),
       "more than 8 markup nodes and attributes in 36 bytes"},
      {"seven bytes a node", Repeat("<a/>", 40) + std::string(120, ' '), ""},
      {"attributes count", "<a" + Repeat(" x=''", 10) + "/>",
       "more than 10 markup nodes and attributes in 54 bytes"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(CheckMessageBounds(row.text, limits), row.refusal) << row.name;
  // The protocol's own shortest element, repeated, is too dense at scale.
  const std::string dense = Repeat("<Table_Name/>", 100000);
  EXPECT_EQ(CheckMessageBounds(dense), "more than 81250 markup nodes and attributes in "
                                       "1300000 bytes");
  EXPECT_EQ(CheckMessageBounds(Repeat("<Table_Name>QQ==</Table_Name>", 100000)), "");
}

TEST(MessageBounds, TheProtocolsLimitsRefuseThePathologicalShapes) {
  EXPECT_EQ(CheckMessageBounds(Repeat("<Table_Name>QQ==</Table_Name>", 1000001)),
            "more than 1000000 markup nodes");
  EXPECT_EQ(CheckMessageBounds("<a" + Repeat(" x=\"\"", 257) + "/>"),
            "more than 256 attributes in one element");
  EXPECT_EQ(CheckMessageBounds(Repeat("<a>", 257)), "more than 256 elements nested");
  // Many elements, each within its own bound, and one long value.
  EXPECT_EQ(CheckMessageBounds(Repeat("<a" + Repeat(" x=\"1234567890123456\"", 250) + "/>", 41)),
            "more than 10000 attributes");
  EXPECT_EQ(CheckMessageBounds("<a x=\"" + std::string((1 << 20) + 1, 'v') + "\"/>"),
            "more than 1048576 bytes of attribute values");
}

}  // namespace

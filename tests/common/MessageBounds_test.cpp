// The markup count that keeps pathological texts away from the DOM parser,
// with small limits so each row shows one edge.
#include "common/MessageBounds.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Cparameter_t.h"
#include "common/Message.h"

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
       "more than 8 markup nodes and attributes in 36 bytes, two text nodes "
       "counting as one"},
      {"seven bytes a node", Repeat("<a/>", 40) + std::string(120, ' '), ""},
      {"attributes count", "<a" + Repeat(" x=''", 10) + "/>",
       "more than 10 markup nodes and attributes in 54 bytes, two text nodes "
       "counting as one"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(CheckMessageBounds(row.text, limits), row.refusal) << row.name;
  // The protocol's own shortest element, repeated, is too dense at scale.
  const std::string dense = Repeat("<Table_Name/>", 100000);
  EXPECT_EQ(CheckMessageBounds(dense), "more than 81250 markup nodes and attributes in "
                                       "1300000 bytes, two text nodes counting as one");
  EXPECT_EQ(CheckMessageBounds(Repeat("<Table_Name>QQ==</Table_Name>", 100000)), "");
}

// A text node costs the tree about half an element, and every new element
// name a declaration the parser looks names up among.
TEST(MessageBounds, TextNodesCountHalfAndElementNamesAreBounded) {
  const MessageLimits limits{1000, 100, 10, 1000, 1000, 4, 100, 3};
  struct Row {
    const char* name;
    std::string text;
    std::string refusal;
  };
  const std::string dense =
      " markup nodes and attributes in 24 bytes, two text nodes counting as one";
  const Row rows[] = {
      {"two elements, two texts", "<a>1</a><a>2</a>", ""},
      {"three elements, three texts", "<a>1</a><a>2</a><a>3</a>",
       "more than 4" + dense},
      {"texts between elements", "<a/>1<a/>2<a/>", ""},
      {"a text after the last element", "<a/>1<a/>2<a/>3" + std::string(9, ' '),
       "more than 4" + dense},
      {"blanks are text nodes", "<a> </a><a> </a><a> </a>", "more than 4" + dense},
      {"comments hold no text node", "<!--1--><!--2--><a/><a/>", ""},
      {"three names, repeated", "<a/><b><c/></b><a/>", ""},
      {"a fourth name", "<a/><b/><c/><d/>", "more than 3 element names"},
      {"names differ by case", "<a/><b/><c/><A/>", "more than 3 element names"},
      {"end tags and attributes name no element", "<a y='1'></e><b z=''/>", ""},
  };
  for (const Row& row : rows)
    EXPECT_EQ(CheckMessageBounds(row.text, limits), row.refusal) << row.name;
}

// The protocol's densest large messages stay inside the bounds: a list of
// document ids, and a list of small numbers, each as long as a million
// markup nodes allow.
TEST(MessageBounds, TheProtocolsOwnLargestMessagesPass) {
  const auto written = [](const char* kind, const Cparameter_t& record) {
    Message message(true);
    message.body.process = kind;
    message.AssembleMessage(record);
    std::string text;
    message.GetOutdata(text);
    return text;
  };
  Cparameter_t ids;
  for (uint32_t id = 0; ids.DOCUMENT.size() < 166000; id += 7) {
    Cdocument_t& document = ids.DOCUMENT.emplace_back();
    document.Server_Id = 1;
    document.Table_Id = 2;
    document.Document_Id = id;
  }
  EXPECT_EQ(CheckMessageBounds(written("GET_DOCUMENTS_WITH_IDS", ids)), "");

  Cparameter_t counts;
  counts.TABLE_NAME = {"1.t"};
  counts.GROUP_COUNT.assign(999000, 1);
  EXPECT_EQ(CheckMessageBounds(written("MULTIPLE_RETRIEVE", counts)), "");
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
  // Distinct names, each element within the density bound.
  std::string names;
  char name[32];
  for (int i = 0; i < 2000; ++i) {
    std::snprintf(name, sizeof name, "<x%012d/>", i);
    names += name;
  }
  EXPECT_EQ(CheckMessageBounds(names), "more than 1024 element names");
  // An element and a text in 16 bytes; the same with 8 bytes more.
  EXPECT_EQ(CheckMessageBounds(Repeat("<a>123456789</a>", 100000)),
            "more than 100000 markup nodes and attributes in 1600000 bytes, two "
            "text nodes counting as one");
  EXPECT_EQ(CheckMessageBounds(Repeat("<a>12345678901234567</a>", 100000)), "");
}

}  // namespace

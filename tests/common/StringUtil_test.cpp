/*
 * Pins down the string helpers by small examples, mainly the results a caller might not expect.
 * Several helpers change a string or vector passed to them and return a status, so the tests check
 * the changed argument and, in most calls, the status too. Each test stands alone and shares no
 * state with the others.
 */
#include "common/StringUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The bytes 0xB0 and 0xA1 lie outside ASCII and must pass through unchanged, or multi-byte text
// would be damaged.
TEST(StringUtil, CaseFoldingTouchesOnlyAsciiLetters) {
  std::string s = "aBc-\xB0\xA1-Z9";
  EXPECT_EQ(StringUtil::ToUpperCase(s), 0);
  EXPECT_EQ(s, "ABC-\xB0\xA1-Z9");
  EXPECT_EQ(StringUtil::ToLowerCase(s), 0);
  EXPECT_EQ(s, "abc-\xB0\xA1-z9");
}

// The second argument is a set of characters, not a word, and both ends are trimmed. The result is
// -1 when nothing is left, so -1 also comes with an emptied string.
TEST(StringUtil, TrimString) {
  struct Case {
    std::string text, set, expected;
    int result;
  };
  const std::vector<Case> cases = {
      {"   ", " \t\r\n", "", -1},
      {"\tabc\r\n", "\t\r\n", "abc", 0},
      {"", " ", "", -1},
      {" a b ", " ", "a b", 0},
      {"xxaxx", "x", "a", 0},
      {"abc", "", "abc", 0},
      {" abc", "\t", " abc", 0},
  };
  for (const auto& c : cases) {
    std::string s = c.text;
    EXPECT_EQ(StringUtil::TrimString(s, c.set), c.result) << '[' << c.text << ']';
    EXPECT_EQ(s, c.expected) << '[' << c.text << ']';
  }
}

TEST(StringUtil, SearchesLookAtTheFirstOccurrence) {
  EXPECT_TRUE(StringUtil::HaveString("abc", "bc"));
  EXPECT_FALSE(StringUtil::HaveString("abc", "cb"));
  EXPECT_TRUE(StringUtil::StartWith("abab", "ab"));
  EXPECT_FALSE(StringUtil::StartWith("xab", "ab"));
  // The first "ab" ends at position 2 of 4, so the answer is false although the text does end with
  // it. In "xab" the first occurrence is also the last.
  EXPECT_FALSE(StringUtil::EndWith("abab", "ab"));
  EXPECT_TRUE(StringUtil::EndWith("xab", "ab"));
  EXPECT_FALSE(StringUtil::EndWith("b", "ab"));
  EXPECT_FALSE(StringUtil::EndWith("", "a"));
}

TEST(StringUtil, URLencode) {
  EXPECT_EQ(StringUtil::URLencode("a b/c"), "a%20b/c");
  // The tilde is encoded while hyphen, dot and underscore stay as they are; the slash above stays
  // too, so paths keep their shape.
  EXPECT_EQ(StringUtil::URLencode(std::string("-._~09AZaz")), "-._%7E09AZaz");
  EXPECT_EQ(StringUtil::URLencode("\xB0\xA1{+"), "%B0%A1%7B%2B");
  EXPECT_EQ(StringUtil::URLencode(""), "");
}

TEST(StringUtil, SplitStringSkipsEmptyPiecesAndAppends) {
  std::vector<std::string> pieces = {"kept"};
  // Pieces are added behind what the vector already holds, so a caller reusing one has to clear it
  // first, as done below.
  EXPECT_EQ(StringUtil::SplitString(",a,,b,", ",", pieces), 0);
  EXPECT_EQ(pieces, (std::vector<std::string>{"kept", "a", "b"}));
  pieces.clear();
  // Each character of the separator argument splits on its own: here a blank and a semicolon, not
  // the pair of them.
  StringUtil::SplitString("x y;z", " ;", pieces);
  EXPECT_EQ(pieces, (std::vector<std::string>{"x", "y", "z"}));
  pieces.clear();
  StringUtil::SplitString(",,,", ",", pieces);
  EXPECT_TRUE(pieces.empty());
}

TEST(StringUtil, ReplaceValue) {
  struct Case {
    std::string text, element, attribute, value, expected;
  };
  const std::vector<Case> cases = {
      {"<a x=\"1\" y='2'>", "a", "y", "9", "<a x=\"1\" y='9'>"},
      {"<a x=\"1\">", "a", "x", "long", "<a x=\"long\">"},
      {"<a x='1\">", "a", "x", "2", "<a x='2\">"},           // quotes of either kind
      {"<b><a x=\"1\">", "a", "x", "2", "<b><a x=\"2\">"},
      {"<a><b x=\"1\">", "a", "x", "2", "<a><b x=\"1\">"},   // attribute past the tag
      {"<a y=\"1\">", "a", "x", "2", "<a y=\"1\">"},
      {"<a x=1>", "a", "x", "2", "<a x=1>"},                 // no quotes
      {"<a x=\"1\">", "", "x", "2", "<a x=\"1\">"},
      {"<a x=\"1\">", "a", "", "2", "<a x=\"1\">"},
      {"<a x=\"1\">", "a", "x", "", "<a x=\"1\">"},
  };
  for (const auto& c : cases) {
    std::string s = c.text;
    // The status is 0 even when nothing was replaced, so only the text tells whether the attribute
    // was found inside the element's own tag.
    EXPECT_EQ(StringUtil::ReplaceValue(s, c.element, c.attribute, c.value), 0);
    EXPECT_EQ(s, c.expected) << c.text;
  }
}

}  // namespace

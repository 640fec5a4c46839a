/*
 * Feeds sample tag lines to getAction and getTableName and single characters to HeaderState, then
 * compares return codes and output strings. The two attribute tests look at the output string only
 * when the code means success, which is above zero for actions and from zero up for tables.
 * HeaderState takes one character per call and keeps nothing itself, so the header test carries
 * the state from call to call.
 */
#include <gtest/gtest.h>

#include "import/ProcessingOneFile.h"

namespace {

TEST(GetActionTest, DefaultFillsInOrOverridesByCase) {
  const struct {
    std::string default_action, line;
    int result;
    std::string action;
  } cases[] = {
      {"", R"(<DOCUMENT action="insert" table="t">)", 1, "insert"},
      {"", R"(<DOCUMENT table="t">)", -1, ""},
      {"", R"(<DOCUMENT action="insert>)", -1, ""},
      {"delete", R"(<DOCUMENT table="t">)", 1, "delete"},
      // lower-case default only fills in
      {"delete", R"(<DOCUMENT action="insert">)", 1, "insert"},
      // upper-case default overrides lower-case actions only
      {"DELETE", R"(<DOCUMENT action="insert">)", 1, "DELETE"},
      {"DELETE", R"(<DOCUMENT action="Insert">)", 1, "Insert"},
      {"DELETE", R"(<DOCUMENT action="">)", 1, "DELETE"},
      {"Delete", R"(<DOCUMENT action="insert">)", 1, "insert"},
  };
  for (const auto& c : cases) {
    // The start value differs from all expected actions, so a successful call must have replaced
    // it. After -1 the string is not checked.
    std::string action = "stale";
    EXPECT_EQ(getAction(c.default_action, c.line, action), c.result) << c.line;
    if (c.result > 0) {
      EXPECT_EQ(action, c.action) << c.line;
    }
  }
}

TEST(GetTableNameTest, AttributeThenDefault) {
  const struct {
    std::string default_table, line;
    int result;
    std::string table;
  } cases[] = {
      {"d", R"(<DOCUMENT table="news">)", 0, "news"},
      {"d", R"(<DOCUMENT table="">)", 0, ""},
      {"d", R"(<DOCUMENT action="insert">)", 1, "d"},
      {"", R"(<DOCUMENT action="insert">)", -1, ""},
      {"d", R"(<DOCUMENT table="news>)", -1, ""},
  };
  for (const auto& c : cases) {
    std::string table;
    EXPECT_EQ(getTableName(c.default_table, c.line, table), c.result) << c.line;
    // Zero means the attribute was there, even when empty; 1 means the default was used.
    if (c.result >= 0) {
      EXPECT_EQ(table, c.table) << c.line;
    }
  }
}

TEST(HeaderStateTest, CommentsEndOnlyAtDashDashGreater) {
  auto scan = [](const std::string& text) {
    int state = 1;
    for (char c : text) {
      state = HeaderState(state, c);
      // Negative states are errors and 13 comes once <?xml is read. Text that runs out earlier
      // gives the state reached, such as 5 inside a comment.
      if (state < 0 || state == 13) break;
    }
    return state;
  };
  EXPECT_EQ(scan(" \t\n<!-- a\n-- b -->\n<?xml"), 13);
  EXPECT_EQ(scan("<!-- a --->x"), 5);  // three dashes and ">" do not end it
  EXPECT_EQ(scan("\xEF\xBB\xBF<?xml"), -1);
  EXPECT_EQ(scan("\r\n<?xml"), -1);
  EXPECT_EQ(scan("<x"), -2);
  EXPECT_EQ(scan("<!x"), -3);
  EXPECT_EQ(scan("<!-x"), -4);
  EXPECT_EQ(scan("<?XML"), -10);
}

}  // namespace

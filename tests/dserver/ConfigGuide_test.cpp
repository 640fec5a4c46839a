// The guide's configuration reference is the configuration table itself:
// this test renders the table's rows and fails when the guide's copy
// differs, printing the rows to paste.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "dserver/ServerConfigTable.h"

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// newly added kind. The return after it serves values outside the enumeration.
const char* KindText(ConfigKind kind) {
  switch (kind) {
    case ConfigKind::kInt: return "number";
    case ConfigKind::kUInt: return "unsigned number";
    case ConfigKind::kText: return "text";
    case ConfigKind::kFlag: return "TRUE or FALSE";
    case ConfigKind::kServerType: return "server type";
    case ConfigKind::kWordList: return "words";
  }
  return "";
}

std::string Rendered() {
  std::string table =
      "| element | attribute | value | required | when below 1 | printed as |\n"
      "| --- | --- | --- | --- | --- | --- |\n";
  for (const ConfigRow& row : ConfigRows()) {
    std::string label = row.label != nullptr ? row.label : "";
    // The label is cut at its first blank or tab. Without either, find_first_of gives npos and
    // substr keeps the whole label.
    label = label.substr(0, label.find_first_of(" \t"));
    // A fallback of 0 is rendered as an empty cell, so the guide shows no difference between "no
    // fallback" and a fallback of 0.
    table += std::string("| `") + row.element + "` | `" + row.attribute +
             "` | " + KindText(row.kind) + " | " +
             (row.need == ConfigNeed::kRequired ? "yes" : "") + " | " +
             (row.fallback != 0 ? std::to_string(row.fallback) : "") + " | " +
             (label.empty() ? "" : "`" + label + "`") + " |\n";
  }
  return table;
}

TEST(ConfigGuide, ReferenceTableIsTheConfigurationTable) {
  std::ifstream in(TARVINO_SOURCE_DIR "/docs/guide.md");
  ASSERT_TRUE(in) << "docs/guide.md is missing";
  const std::string guide{std::istreambuf_iterator<char>(in), {}};
  // This marker includes its line break and the end marker does not. The compared text therefore
  // starts at the table's heading row and must end with the last row's line break; a blank line on
  // either side fails the test.
  const std::string begin = "<!-- configuration table -->\n";
  const std::string end = "<!-- end of configuration table -->";
  const std::size_t from = guide.find(begin);
  const std::size_t to = guide.find(end);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(guide.substr(from + begin.size(), to - from - begin.size()),
            Rendered())
      << "paste these rows into docs/guide.md:\n" << Rendered();
}

}  // namespace

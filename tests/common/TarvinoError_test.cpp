/*
 * Checks the table of error codes and texts, then the functions that look up and print those
 * texts. The table tests walk TarvinoErrorEntries() directly for group sizes, repeats, order and
 * line breaks, the lookup tests go through GetErrorMsg, and the last test captures stdout and
 * compares whole printed lines. Counts and sampled texts are pinned exactly, so adding an entry
 * means updating the numbers here too. The tests share no state and can run in any order.
 */
#include "common/TarvinoError.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>

#include "common/TarvinoErrorTable.h"

namespace {

TEST(TarvinoErrorTable, GroupsHoldTheirCountsInOrder) {
  // The nine counts add up to the 444 checked at the end of the test.
  const std::map<int, int> expected = {
      {-1000, 17}, {-2000, 62}, {-3000, 31}, {-4000, 137}, {-5000, 125},
      {-6000, 31}, {-7000, 12}, {-8000, 20}, {-9000, 9}};
  std::map<int, int> counted;
  // Zero lies above every group, so the first entry passes the order check; after that a step
  // back, say from -3000 to -2000, fails.
  int previous_group = 0;
  for (const TarvinoErrorEntry& entry : TarvinoErrorEntries()) {
    // The group formula negates the code and only works for negative ones: -4016 gives 4016 / 1000
    // = 4, hence group -4000.
    ASSERT_LT(entry.code, 0);
    // -1000 .. -1999 is the -1000 group, and so on.
    const int group = -(((-entry.code) / 1000) * 1000);
    // Groups are contiguous and ascending by magnitude.
    EXPECT_LE(group, previous_group) << entry.code;
    previous_group = group;
    ++counted[group];
  }
  // Comparing whole maps also catches a group that is not expected at all; a code such as -5 would
  // be counted under key 0.
  EXPECT_EQ(counted, expected);
  EXPECT_EQ(TarvinoErrorEntries().size(), 444u);
}

TEST(TarvinoErrorTable, OnlyMinus4016IsListedTwice) {
  // Counting by code finds a repeat wherever it stands, not just between neighbours.
  std::map<int, int> seen;
  for (const TarvinoErrorEntry& entry : TarvinoErrorEntries()) ++seen[entry.code];
  for (const auto& [code, count] : seen) {
    EXPECT_EQ(count, code == -4016 ? 2 : 1) << code;
  }
}

TEST(TarvinoErrorTable, KeepsTheOriginalOrderWhereItIsNotAscending) {
  // A code listed twice keeps the index of its later entry, because the loop overwrites the
  // earlier one.
  std::map<int, std::size_t> position;
  const auto entries = TarvinoErrorEntries();
  for (std::size_t i = 0; i < entries.size(); ++i) position[entries[i].code] = i;
  // Each pair must be direct neighbours, the second code being nearer zero than the first. Sorting
  // the table by magnitude would break these checks, while the group test would still pass.
  EXPECT_EQ(position[-4503] + 1, position[-4230]);
  EXPECT_EQ(position[-5016] + 1, position[-5014]);
  EXPECT_EQ(position[-5162] + 1, position[-5103]);
}

TEST(TarvinoErrorGetErrorMsg, ExactTexts) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {-1104, "Access Denied"},
      {-1202, "Invalid dTarvino Service Request"},
      {-1001, "Connection Failure"},
      // The later of the two entries wins.
      {-4016, "QTM_DB_ENVIRONMENT: Cannot read  __db.stat file"},
      {-4015, "QTM_DB_ENVIRONMENT: Cannot create  __db.stat file"},
      // Leading, doubled and trailing blanks stay.
      {-2401, "  Empty Query"},
      {-2206, "It's  unknown section names or Empty section values"},
      {-2107, "It must be matched between table size and group size "},
      {-2900, "Failed to initalize ORVU "},
      // Texts that span two lines.
      {-2200,
       "WARNING:Too many documents were requested for reading  at a time.\n"
       " please, Check and review <Retrieve max_document_list_size=2000/> in "
       "your server's configuration file"},
      {-2203,
       "WARNING:Too many documents were requested for sorting at a time.\n"
       " please, Check and review <Retrieve max_sorting_size=2000 /> in your "
       "server's configuration file"},
      {-2908,
       "WithinNear operation does not coincide with a pruning option.\n"
       " using Boolean Model or setting pruning_size=0 in your server's "
       "configuration file. "},
      {-7022,
       "WARNING:too many documents were requested\n if sorting or document "
       "list, setting max_sorting_size or max_document_list_size(at a time)in "
       "your server's configuration file"},
      {-8113, "Cannot find query in set buffer."},
      {-9022, "ZORB wrong table name ."},
      // Codes listed out of order are still found.
      {-5014, "UnAllowed index-type match for the data-type"},
      {-5103, "Database does not exist"},
      {-4230, "QTM_XCT: Begin transaction error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TarvinoError::GetErrorMsg(c.code), c.text) << c.code;
  }
}

TEST(TarvinoErrorGetErrorMsg, UnknownCodesGiveEmptyText) {
  // Mixes positive twins of listed codes (1001, 4016), gaps inside a group (-1003) and both ends
  // of int; the minimum matters because negating it overflows.
  for (int code : {0, 1, 1001, 4016, -1, -1000, -1003, -60009, -30990,
                   std::numeric_limits<int>::min(),
                   std::numeric_limits<int>::max()}) {
    EXPECT_EQ(TarvinoError::GetErrorMsg(code), "") << code;
  }
}

TEST(TarvinoErrorGetErrorMsg, OnlyFourTextsBreakTheLineAndEachBreakIsIndented) {
  int with_break = 0;
  for (const TarvinoErrorEntry& entry : TarvinoErrorEntries()) {
    const auto at = entry.message.find('\n');
    if (at == std::string_view::npos) continue;
    ++with_break;
    EXPECT_EQ(entry.message.find('\n', at + 1), std::string_view::npos);
    // Must stop the test when the break is the last character, since the next check reads the
    // character after it.
    ASSERT_LT(at + 1, entry.message.size());
    EXPECT_EQ(entry.message[at + 1], ' ') << entry.code;
  }
  EXPECT_EQ(with_break, 4);
}

// Runs one print call with stdout redirected and returns what it wrote. Googletest allows one
// stdout capture at a time, so the callback must not start its own.
std::string Printed(const std::function<void()>& print) {
  testing::internal::CaptureStdout();
  print();
  return testing::internal::GetCapturedStdout();
}

// An empty detail is dropped after a code but still gets its dash line after a text. A title is
// led by four fills and followed by 72 minus its length, never fewer than zero: "abc" gets 69.
// Fills are counted as repeats, not columns, so "ab" after 71 characters appears once, whole.
TEST(TarvinoErrorPrint, Lines) {
  const struct {
    const char* name;
    std::function<void()> print;
    std::string expected;
  } cases[] = {
      {"code", [] { TarvinoError::PrintError(-1001); },
       "ERROR(-1001): Connection Failure\n"},
      {"unknown code", [] { TarvinoError::PrintError(7); }, "ERROR(7): \n"},
      {"code and detail", [] { TarvinoError::PrintError(-1104, "10.0.0.9"); },
       "ERROR(-1104): Access Denied\n   - 10.0.0.9\n"},
      {"code, empty detail", [] { TarvinoError::PrintError(-1104, ""); },
       "ERROR(-1104): Access Denied\n"},
      {"text", [] { TarvinoError::PrintError(std::string("disk full")); },
       "ERROR: disk full\n"},
      {"text and detail",
       [] { TarvinoError::PrintError(std::string("disk"), std::string("full")); },
       "ERROR: disk\n       - full\n"},
      {"text, empty detail",
       [] { TarvinoError::PrintError(std::string("disk"), std::string()); },
       "ERROR: disk\n       - \n"},
      {"message", [] { TarvinoError::PrintMsg("hello"); }, "hello\n"},
      {"repeat", [] { TarvinoError::PrintRepeatMsg("-=", 3); }, "-=-=-=\n"},
      {"repeat zero", [] { TarvinoError::PrintRepeatMsg("-", 0); }, "\n"},
      {"repeat negative", [] { TarvinoError::PrintRepeatMsg("-", -5); }, "\n"},
      {"title", [] { TarvinoError::PrintTitle("abc", "="); },
       "====[ abc ]" + std::string(69, '=') + "\n"},
      {"title of 72", [] { TarvinoError::PrintTitle(std::string(72, 't'), "*"); },
       "****[ " + std::string(72, 't') + " ]\n"},
      {"title over 72",
       [] { TarvinoError::PrintTitle(std::string(80, 't'), "*"); },
       "****[ " + std::string(80, 't') + " ]\n"},
      {"title of 71", [] { TarvinoError::PrintTitle(std::string(71, 't'), "ab"); },
       "abababab[ " + std::string(71, 't') + " ]ab\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Printed(c.print), c.expected) << c.name;
  }
}

}  // namespace

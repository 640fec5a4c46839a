/*
 * Checks the two ways members' result lists become one list of set entries. The boolean merge puts
 * whole lists one after another, while the vector merge repeatedly takes the heaviest of the
 * lists' current heads. Both stop at the limit. Neither sorts inside a member's list, so a
 * member's own order survives the merge.
 */
#include "dserver/MergeResults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "member_lists.h"

namespace {

// Entries as "server:document" so a mismatch reads at a glance.
std::vector<std::string> Names(const std::vector<dset_post_t>& entries) {
  std::vector<std::string> names;
  // Document ids here are built as server * 1000 + position, so the remainder is the position in
  // the member's list: 7001 reads "7:1".
  for (const dset_post_t& e : entries)
    names.push_back(std::to_string(e.server_id) + ":" +
                    std::to_string(e.document_id % 1000));
  return names;
}

using Names_t = std::vector<std::string>;

// The order flag reverses the members, not their hits: R comes before P, but 3:1 still comes
// before 3:2. The limit may cut inside a list.
TEST(MergeBooleanResults, ConcatenatesMembersForwardOrReversedAndCaps) {
  // P, Q, R with 2, 0 and 3 hits.
  const std::vector<MemberAnswer> answers = {
      {1, 1, 0, {0.1f, 0.2f}}, {2, 1, 0, {}}, {3, 1, 0, {0.3f, 0.4f, 0.5f}}};
  struct Row {
    bool order;
    std::size_t limit;
    Names_t expected;
  } rows[] = {
      {false, 1000, {"1:1", "1:2", "3:1", "3:2", "3:3"}},
      {true, 1000, {"3:1", "3:2", "3:3", "1:1", "1:2"}},
      {false, 3, {"1:1", "1:2", "3:1"}},
      {true, 4, {"3:1", "3:2", "3:3", "1:1"}},
      {false, 0, {}},
  };
  for (const Row& row : rows) {
    auto members = MakeMembers(answers);
    std::vector<dset_post_t> out;
    EXPECT_EQ(MergeBooleanResults(row.order, members, out, row.limit), 0);
    EXPECT_EQ(Names(out), row.expected) << row.order << " " << row.limit;
  }
}

// Heads alone are compared. In the list 0.2, 0.8 the 0.8 stays hidden behind 0.2, so the other
// member's 0.5 goes first. An empty list has no head to offer.
TEST(MergeVectorResults, TakesTheHeaviestHeadLowerMemberFirstOnTies) {
  struct Row {
    const char* name;
    std::vector<MemberAnswer> answers;
    std::size_t limit;
    Names_t expected;
  } rows[] = {
      {"equal weights go to the lower member index",
       {{0, 1, 0, {0.9f, 0.5f}}, {1, 1, 0, {0.9f, 0.7f}}},
       1000,
       {"0:1", "1:1", "1:2", "0:2"}},
      {"a list out of order is taken as it comes",
       {{1, 1, 0, {0.2f, 0.8f}}, {2, 1, 0, {0.5f}}},
       1000,
       {"2:1", "1:1", "1:2"}},
      {"capped",
       {{1, 1, 0, {0.3f, 0.2f, 0.1f}}, {2, 1, 0, {0.25f}}},
       2,
       {"1:1", "2:1"}},
      {"empty members in between",
       {{1, 1, 0, {}}, {2, 1, 0, {0.1f}}, {3, 1, 0, {}}, {4, 1, 0, {0.4f}}},
       1000,
       {"4:1", "2:1"}},
      {"all empty", {{1}, {2}}, 1000, {}},
      {"a weight that is no number goes last",
       {{1, 1, 0, {std::nanf("")}}, {2, 1, 0, {0.1f}}},
       1000,
       {"2:1", "1:1"}},
  };
  for (const Row& row : rows) {
    auto members = MakeMembers(row.answers);
    std::vector<dset_post_t> out;
    EXPECT_EQ(MergeVectorResults(members, out, row.limit), 0);
    EXPECT_EQ(Names(out), row.expected) << row.name;
  }
}

TEST(MergeVectorResults, EntryCarriesTheDocumentsFields) {
  auto members = MakeMembers({{7, 1, 0, {0.75f}}});
  members[0].response.DOCUMENT[0].Table_Id = 3;
  std::vector<dset_post_t> out;
  MergeVectorResults(members, out, 10);
  ASSERT_EQ(out.size(), 1u);
  // Server id, table id, document id and weight, in that order.
  EXPECT_EQ(out[0], (dset_post_t{7, 3, 7001, 0.75f}));
}

}  // namespace

// Sorts end to end: a client sorts a stored search set through the real
// dtarvinod, which has each stand-in member sort its part, merges the
// members' sorted hits by the same values and stores the sorted set.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../member_fixture.h"
#include "ComposeSetKey.h"
#include "member_servers.h"
#include "set_m.h"

namespace {

// A member's documents as (price, name) section values, ids from 1.
std::string SortFixture(
    const std::vector<std::pair<std::string, std::string>>& docs,
    int first_set_id) {
  std::string out = "{\"first_set_id\":" + std::to_string(first_set_id) +
                    ",\"documents\":[";
  for (std::size_t i = 0; i < docs.size(); ++i) {
    out += std::string(i ? "," : "") + "{\"id\":" + std::to_string(i + 1) +
           ",\"table\":\"t1\",\"table_id\":1,\"sections\":{\"price\":\"" +
           docs[i].first + "\",\"name\":\"" + docs[i].second +
           "\",\"body\":\"apple\"}}";
  }
  return out + "]}";
}

using Names = std::vector<std::string>;

class DtarvinodSort : public DtarvinodWithMembers {
 protected:
  // One member per fixture, with ids from 1.
  void StartMembers(const std::vector<std::string>& fixtures) {
    std::vector<std::pair<int, MemberStandIn*>> listed;
    for (const std::string& fixture : fixtures) {
      members_.push_back(std::make_unique<MemberStandIn>(fixture));
      listed.emplace_back(static_cast<int>(members_.size()),
                          members_.back().get());
    }
    Start(listed);
  }

  // The stored search over every member.
  unsigned SearchAll() {
    Cparameter_t request;
    request.QUERY = "apple";
    request.TABLE_NAME = {"_TARVINO_ALL_TABLES_"};
    const Cparameter_t answer = Ask("RETRIEVE", request);
    EXPECT_EQ(answer.ERRCODE, 0) << answer.ERRMSG;
    return answer.SET_ID;
  }

  Cparameter_t Sort(unsigned set_id, Names sections, bool order, int type) {
    Cparameter_t request;
    request.SET_ID = set_id;
    request.SECTION_NAMELIST = std::move(sections);
    request.ORDER = order;
    request.SORTING_KEY_TYPE = type;
    Cparameter_t answer = Ask("SORT_BY_SECTION", request);
    EXPECT_EQ(answer.ERRCODE, 0) << answer.ERRMSG;
    return answer;
  }

  // The server's store, joined from the test process.
  set_m& Store() {
    if (!store_) {
      store_ = std::make_unique<set_m>("sample", files_.db(), 0, true);
      EXPECT_EQ(store_->OpenSetDB(), 0);
    }
    return *store_;
  }

  // A stored set's entries as "server:document".
  Names Stored(unsigned set_id) {
    std::vector<dset_post_t> entries;
    EXPECT_EQ(Store().Set_page(set_id, 0, -1, entries), 0);
    return EntryNames(entries);
  }

  int Sorts() {
    int n = 0;
    for (const auto& m : members_) n += CountKind(*m, "SORT_BY_SECTION");
    return n;
  }

  std::vector<std::unique_ptr<MemberStandIn>> members_;
  std::unique_ptr<set_m> store_;
};

TEST_F(DtarvinodSort, NumericAndTextSortsAreMergedStoredAndReused) {
  StartMembers({SortFixture({{"5", "pear"}, {"1", "Apple"}, {"9", "fig"}}, 11),
         SortFixture({{"2", "kiwi"}, {"8", "banana"}}, 21),
         SortFixture({{"7", "plum"}, {"3", "cherry"}, {"4", "date"}}, 31)});
  const unsigned source = SearchAll();
  ASSERT_NE(source, 0u);

  const Cparameter_t numeric = Sort(source, {"price"}, false, 1);
  EXPECT_EQ(numeric.TOTAL_DF, 8u);
  EXPECT_EQ(numeric.ESTIMATED_TOTAL_DF, 8u);
  EXPECT_EQ(Stored(numeric.SET_ID),
            (Names{"1:2", "2:1", "3:2", "3:3", "1:1", "3:1", "2:2", "1:3"}));
  // Each member sorted its own part of the source set, and its hits came
  // with the sort's sections.
  EXPECT_NE(LastOfKind(*members_[1], "SORT_BY_SECTION").find("\"SET_ID\": 21"),
            std::string::npos);
  EXPECT_NE(LastOfKind(*members_[1], "GET_BULK_DOCUMENTS_FROM_RESULT")
                .find("\"SECTION_NAMELIST\": [\"price\"]"),
            std::string::npos);

  const Cparameter_t text = Sort(source, {"name", "price"}, true, 0);
  EXPECT_NE(text.SET_ID, numeric.SET_ID);
  EXPECT_EQ(Stored(text.SET_ID),
            (Names{"3:1", "1:1", "2:1", "1:3", "3:3", "3:2", "2:2", "1:2"}));

  // The same sort again is the stored one; no member is asked.
  const int asked = Sorts();
  const Cparameter_t again = Sort(source, {"price"}, false, 1);
  EXPECT_EQ(again.SET_ID, numeric.SET_ID);
  EXPECT_EQ(again.TOTAL_DF, 8u);
  EXPECT_EQ(again.ESTIMATED_TOTAL_DF, 8u);
  EXPECT_EQ(Sorts(), asked);

  // What the sorted set keeps for its description: the source search, the
  // sort's sections, order and key type, and the source's extended query.
  unsigned entries = 0, estimated = 0;
  std::string key, extended, word, stats, source_key, source_extended;
  ASSERT_EQ(Store().Set_meta(text.SET_ID, entries, estimated, key, extended,
                             word, stats),
            0);
  ASSERT_EQ(Store().Set_meta(source, entries, estimated, source_key,
                             source_extended, word, stats),
            0);
  std::string query;
  Names names;
  int method = -1, space_operator = -1;
  DecomposeSetKey(key, query, names, method, space_operator);
  EXPECT_EQ(query, "apple");
  EXPECT_EQ(names, (Names{"name", "price", "", "1", "0"}));
  EXPECT_EQ(extended, source_extended);
  EXPECT_NE(extended.find("<Extended_Query server_id=\"3\">"),
            std::string::npos);
  EXPECT_EQ(entries, 8u);

  // A source set that is not stored fails before any member is asked.
  Cparameter_t request;
  request.SET_ID = 999;
  request.SECTION_NAMELIST = {"price"};
  const Cparameter_t missing = Ask("SORT_BY_SECTION", request);
  EXPECT_NE(missing.ERRCODE, 0);
  EXPECT_EQ(missing.ERRMSG, "Failed to Set_meta");
  EXPECT_EQ(Sorts(), asked);
}

// Hanja sort by their Hangul readings, and a section value of over 5 KiB
// (Hanja all through) takes its place by its first bytes.
TEST_F(DtarvinodSort, HanjaSortByTheirReadingsAndLongValuesSortSafely) {
  std::string long_value;
  while (long_value.size() < 5 * 1024) long_value += "學";
  StartMembers({SortFixture({{"1", "學校"}}, 11),
         SortFixture({{"2", long_value}}, 21),
         SortFixture({{"3", "가방"}, {"4", "나무"}}, 31)});
  const unsigned source = SearchAll();
  ASSERT_NE(source, 0u);

  const Cparameter_t up = Sort(source, {"name"}, false, 2);
  EXPECT_EQ(up.TOTAL_DF, 4u);
  // 가방, 나무, 학교 (學校), 학학... (學學...).
  EXPECT_EQ(Stored(up.SET_ID), (Names{"3:1", "3:2", "1:1", "2:1"}));
}

}  // namespace

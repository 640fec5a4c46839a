// Sorts end to end: a client sorts a stored search set through the real
// dtarvinod, which has each stand-in member sort its part, merges the
// members' sorted hits by the same values and stores the sorted set.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../member_fixture.h"
#include "member_servers.h"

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

  // A stored set's documents, as dtarvinod pages them, as "server:document".
  Names Stored(unsigned set_id) {
    Cparameter_t request;
    request.SET_ID = set_id;
    request.START_POSITION = 0;
    request.COUNTER = 100;
    const Cparameter_t page = Ask("GET_DOCUMENTS_FROM_RESULT", request);
    EXPECT_EQ(page.ERRCODE, 0) << page.ERRMSG;
    Names names;
    for (const Cdocument_t& d : page.DOCUMENT)
      names.push_back(std::to_string(d.Server_Id) + ":" +
                      std::to_string(d.Document_Id));
    return names;
  }

  int Sorts() {
    int n = 0;
    for (const auto& m : members_) n += CountKind(*m, "SORT_BY_SECTION");
    return n;
  }

  std::vector<std::unique_ptr<MemberStandIn>> members_;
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

  // The sorted set is described by the source search, then the sort's
  // sections, an empty name, its order and its key type.
  Cparameter_t ask;
  ask.SET_ID = source;
  const Cparameter_t searched = Ask("GET_SET_INFO", ask);
  ask.SET_ID = text.SET_ID;
  const Cparameter_t info = Ask("GET_SET_INFO", ask);
  ASSERT_EQ(info.ERRCODE, 0) << info.ERRMSG;
  EXPECT_EQ(info.QUERY, "apple");
  EXPECT_EQ(info.TABLE_NAME, (Names{"name", "price", "", "1", "0"}));
  EXPECT_EQ(info.METHOD, searched.METHOD);
  EXPECT_EQ(info.SPACE_OPERATOR, searched.SPACE_OPERATOR);
  EXPECT_EQ(info.TOTAL_DF, 8u);
  EXPECT_EQ(info.ESTIMATED_TOTAL_DF, 8u);
  EXPECT_EQ(info.EXTENDED_QUERY, searched.EXTENDED_QUERY);
  EXPECT_NE(info.EXTENDED_QUERY.find("<Extended_Query server_id=\"3\">"),
            std::string::npos);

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

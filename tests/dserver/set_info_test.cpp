// DO_dGetSetInfo on sets stored under each kind of set key, read from a real
// result-set store.
#include <gtest/gtest.h>

#include "dserver/ComposeSetKey.h"
#include "dserver/dserver_handlers.h"
#include "member_fixture.h"

namespace {

using SetInfo = SearchEnvironment;

TEST_F(SetInfo, DescribesEachKindOfStoredSet) {
  Cparameter_t search;
  search.QUERY = "서울 apple";
  search.METHOD = 1;
  search.SPACE_OPERATOR = 3;
  search.TABLE_NAME = {"1.a", "2.b"};
  Cparameter_t within = search;
  within.TABLE_NAME.clear();
  within.SET_ID = 7;
  Cparameter_t sort = within;
  sort.SECTION_NAMELIST = {"date", "title"};
  sort.ORDER = true;
  sort.SORTING_KEY_TYPE = 1;

  struct Row {
    const char* kind;
    const Cparameter_t& request;
    std::vector<std::string> table_names;
  };
  for (const Row& row : std::vector<Row>{
           {"RETRIEVE", search, {"1.a", "2.b"}},
           {"RETRIEVE_IN_RESULT", within, {}},
           // A sort's key holds its sections, an empty name, ORDER and
           // SORTING_KEY_TYPE, all read back as names.
           {"SORT_BY_SECTION", sort, {"date", "title", "", "1", "1"}},
       }) {
    const std::vector<dset_post_t> entries(3);
    unsigned set_id = 0;
    ASSERT_EQ(dsetm->Set_insert(ComposeSetKey(row.request, row.kind),
                                "<Extended_Query/>", 40, entries, "",
                                "1,5,0;", set_id),
              0);
    Cparameter_t ask, info;
    ask.SET_ID = set_id;
    ASSERT_EQ(DO_dGetSetInfo(ask, info), 0) << row.kind;
    EXPECT_EQ(info.QUERY, "서울 apple") << row.kind;
    EXPECT_EQ(info.METHOD, 1);
    EXPECT_EQ(info.SPACE_OPERATOR, 3);
    EXPECT_EQ(info.TABLE_NAME, row.table_names) << row.kind;
    EXPECT_EQ(info.TOTAL_DF, 3u);
    EXPECT_EQ(info.ESTIMATED_TOTAL_DF, 40u);
    EXPECT_EQ(info.EXTENDED_QUERY, "<Extended_Query/>");
  }

  // A set emptied in place (as a refresh with no entries leaves it) is
  // described with no entries.
  unsigned set_id = 0;
  ASSERT_EQ(dsetm->Set_insert(ComposeSetKey(search, "RETRIEVE"), "", 0, {},
                              "", "1,0,-60009;", set_id),
            0);
  Cparameter_t ask, info;
  ask.SET_ID = set_id;
  ASSERT_EQ(DO_dGetSetInfo(ask, info), 0);
  EXPECT_EQ(info.TOTAL_DF, 0u);
}

}  // namespace

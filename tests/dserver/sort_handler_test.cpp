// The sort handler against stand-in members and a real result-set store:
// what it does when members are busy or fail, now or in the source search.
#include <gtest/gtest.h>

#include "dserver/dserver_handlers.h"
#include "member_fixture.h"

namespace {

class SortHandler : public SearchEnvironment {
 protected:
  unsigned SearchAll() {
    Cparameter_t request, answer;
    request.QUERY = "apple";
    request.TABLE_NAME = {"_TARVINO_ALL_TABLES_"};
    EXPECT_EQ(DO_dRetrieve(request, answer), 0);
    EXPECT_EQ(answer.ERRCODE, 0) << answer.ERRMSG;
    return answer.SET_ID;
  }
  Cparameter_t Sort(unsigned source) {
    Cparameter_t request, answer;
    request.SET_ID = source;
    request.SECTION_NAMELIST = {"body"};
    EXPECT_EQ(DO_dSortBySection(request, answer), 0);
    return answer;
  }
};

// A member busy at the search lacks its part of the source: every sort of
// it asks the members again and refreshes the same sorted set.
TEST_F(SortHandler, ASourceLackingAMemberIsSortedAgainIntoTheSameSet) {
  MemberStandIn& m1 = AddMember(1, MemberFixture(2, 0.9, 0.1, "\"first_set_id\":11"));
  AddMember(2, MemberFixture(2, 0.9, 0.1, "\"faults\":{\"*\":{\"error\":-1105}}"));
  const unsigned source = SearchAll();
  ASSERT_EQ(StoredStats(source), "1,11,0;2,0,-1105;");

  const Cparameter_t first = Sort(source);
  ASSERT_EQ(first.ERRCODE, 0) << first.ERRMSG;
  EXPECT_EQ(first.TOTAL_DF, 2u);
  const Cparameter_t second = Sort(source);
  EXPECT_EQ(second.ERRCODE, 0) << second.ERRMSG;
  EXPECT_EQ(second.SET_ID, first.SET_ID);
  EXPECT_EQ(CountKind(m1, "SORT_BY_SECTION"), 2);
}

// A member busy at the first sort is left out of it; the next sort asks it
// again instead of serving the sort without its part.
TEST_F(SortHandler, AMemberLeftOutOfASortIsAskedAgain) {
  AddMember(1, MemberFixture(2, 0.9, 0.1, "\"first_set_id\":11"));
  MemberStandIn& m2 = AddMember(2, MemberFixture(
      2, 0.9, 0.1,
      "\"first_set_id\":21,"
      "\"faults\":{\"SORT_BY_SECTION\":{\"error\":-1105,\"times\":1}}"));
  const unsigned source = SearchAll();

  const Cparameter_t partial = Sort(source);
  ASSERT_EQ(partial.ERRCODE, 0) << partial.ERRMSG;
  EXPECT_EQ(partial.TOTAL_DF, 2u);
  EXPECT_EQ(StoredStats(partial.SET_ID), "1,12,0;2,0,-1105;");

  const Cparameter_t whole = Sort(source);
  EXPECT_EQ(whole.ERRCODE, 0) << whole.ERRMSG;
  EXPECT_EQ(whole.SET_ID, partial.SET_ID);
  EXPECT_EQ(whole.TOTAL_DF, 4u);
  EXPECT_EQ(CountKind(m2, "SORT_BY_SECTION"), 2);

  // Whole now: the third sort is the stored one.
  EXPECT_EQ(Sort(source).TOTAL_DF, 4u);
  EXPECT_EQ(CountKind(m2, "SORT_BY_SECTION"), 2);
}

TEST_F(SortHandler, AFailingMemberFailsTheSortWithItsFoldedCode) {
  AddMember(1, MemberFixture(2));
  AddMember(2, MemberFixture(
                   2, 0.9, 0.1,
                   "\"faults\":{\"SORT_BY_SECTION\":{\"error\":-2001}}"));
  const Cparameter_t failed = Sort(SearchAll());
  EXPECT_EQ(failed.ERRCODE, 2 * -100000 - 2001);
  EXPECT_EQ(failed.SET_ID, 0u);
}

}  // namespace

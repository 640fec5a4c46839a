/*
 * Checks the text key under which a request's result set is known. ComposeSetKey joins the fields
 * of a request with "<:>", the kind of request deciding which fields go in, and DecomposeSetKey
 * splits such a key again. CheckSetKeyFields refuses a request whose texts hold the separator,
 * since such a text would shift the fields after it when the key is split.
 */
#include "dserver/ComposeSetKey.h"

#include <gtest/gtest.h>

namespace {

Cparameter_t Search() {
  Cparameter_t r;
  r.QUERY = "korea seoul";
  r.METHOD = 2;
  r.SPACE_OPERATOR = -1;
  r.SET_ID = 17;
  r.TABLE_NAME = {"2.t1", "_TARVINO_ALL_TABLES_"};
  r.SECTION_NAMELIST = {"title", "date"};
  r.ORDER = true;
  r.SORTING_KEY_TYPE = 1;
  return r;
}

TEST(ComposeSetKey, EachKindHasItsFields) {
  const Cparameter_t r = Search();
  EXPECT_EQ(ComposeSetKey(r, "RETRIEVE"),
            "korea seoul<:>2<:>-1<:><:>2.t1<:>_TARVINO_ALL_TABLES_<:>");
  // A search inside a result is keyed by the set number 17, in the place where RETRIEVE leaves an
  // empty field before its table names.
  EXPECT_EQ(ComposeSetKey(r, "RETRIEVE_IN_RESULT"),
            "korea seoul<:>2<:>-1<:>17<:>");
  EXPECT_EQ(ComposeSetKey(r, "SORT_BY_SECTION"),
            "korea seoul<:>2<:>-1<:>17<:>title<:>date<:><:>1<:>1<:>");
  // A kind that has no key gives an empty string, not an error.
  EXPECT_EQ(ComposeSetKey(r, "GET_SET_INFO"), "");
  Cparameter_t empty;
  EXPECT_EQ(ComposeSetKey(empty, "RETRIEVE"), "<:>0<:>0<:><:>");
}

TEST(DecomposeSetKey, ReadsBackWhatComposeWrote) {
  const Cparameter_t r = Search();
  std::string query;
  // The old entry shows that the list is replaced, not appended to.
  std::vector<std::string> names = {"stale"};
  int method = 0, op = 0;
  DecomposeSetKey(ComposeSetKey(r, "RETRIEVE"), query, names, method, op);
  EXPECT_EQ(query, "korea seoul");
  EXPECT_EQ(method, 2);
  EXPECT_EQ(op, -1);
  EXPECT_EQ(names, r.TABLE_NAME);
  // This key has no table fields: the 17 must not come back as a name.
  DecomposeSetKey(ComposeSetKey(r, "RETRIEVE_IN_RESULT"), query, names, method,
                  op);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(method, 2);
}

TEST(CheckSetKeyFields, RefusesTheSeparatorInAnyKeyedText) {
  struct Row {
    const char* name;
    void (*spoil)(Cparameter_t&);
  } rows[] = {
      {"query", [](Cparameter_t& r) { r.QUERY = "a<:>1"; }},
      {"table", [](Cparameter_t& r) { r.TABLE_NAME.push_back("1.t<:>2.t"); }},
      {"section", [](Cparameter_t& r) { r.SECTION_NAMELIST = {"x<:>"}; }},
  };
  Cparameter_t answer;
  EXPECT_EQ(CheckSetKeyFields(Search(), answer), 0);
  EXPECT_EQ(answer.ERRCODE, 0);
  for (const Row& row : rows) {
    // A fresh copy for each row, so that one spoiled text alone causes the refusal.
    Cparameter_t request = Search();
    row.spoil(request);
    Cparameter_t refused;
    EXPECT_EQ(CheckSetKeyFields(request, refused), -1005) << row.name;
    EXPECT_EQ(refused.ERRCODE, -1005);
    EXPECT_EQ(refused.ERRMSG, "Invalid Parameter");
  }
  // Parts of the separator are ordinary text.
  Cparameter_t near = Search();
  near.QUERY = "a<: b :> <";
  EXPECT_EQ(CheckSetKeyFields(near, answer), 0);
}

}  // namespace

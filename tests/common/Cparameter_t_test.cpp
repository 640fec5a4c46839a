/*
 * Checks the parameter record and its nested records as plain values: their defaults, what clear
 * resets, and that copies share no storage. One filled record serves as the source for both the
 * clear and the copy tests. The section tests then cover its two uses of text, as base64 for raw
 * bytes and as a string into which highlight tags are inserted. Highlighting keeps its first
 * result inside the section, so the order of calls on one object matters there.
 */
#include "common/Cparameter_t.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// A record with every kind of field set away from its default.
Cparameter_t Filled() {
  // A field that joins the clear table needs a value here that differs from its default, or its
  // "not filled" check fails.
  Cparameter_t p;
  Csection_t s;
  s.Section_Name = "title";
  s.Section_Value = "dmFsdWU=";
  s.Offset_List = {1};
  s.Length_List = {2};
  Cdocument_t d;
  d.Document_Id = 7;
  d.Server_Id = 2;
  d.Weight = 1.5f;
  d.Section = {s, s};
  p.DOCUMENT = {d};
  p.SECTION = {s};
  p.SECTION_NAMELIST = {"title"};
  p.TABLE_NAME = {"1.a", "1.b", "2.a"};
  p.THESAURUS_LEVEL = {3};
  p.ORDERING_TYPELIST = {true, false};
  p.DOCUMENT_GROUP = {Cdocument_group_t{1, 2, 3, "k", {d}}};
  p.SEQUENCE_GROUP = {Csequence_group_t{"t", {Csequence_t{"n", 4}}}};
  // emplace_back returns the new, default-built element, so its table list can be filled in the
  // same statement.
  p.SCHEMA_INFO.emplace_back().Table_Info.push_back({"t", "a", 1, 2});
  p.START_POSITION = 10;
  p.COUNTER = 20;
  p.ORDER = true;
  p.SORTING_KEY_TYPE = 2;
  p.FLAG = true;
  p.SET_ID = 5;
  p.TOTAL_DF = 6;
  p.SIMILARITY_VALUE = 0.25f;
  p.ERRCODE = -1001;
  p.ERRMSG = "Connection failure";
  p.QUERY = "korea";
  p.PRIMARY_KEY = "pk";
  p.ELEMENT_NAME = "e";
  p.ATTRIBUTE_NAME = "a";
  p.SYSTEM_SECTION_NAME = "s";
  p.DISTINCT = true;
  p.QUERY_TYPE = 3;
  p.INTEGRATE.Is_Used = true;
  p.INTEGRATE.Section_NameList = {"date"};
  p.XML_PIVOT_NODE.System_Section.Node_Id = 9;
  return p;
}

TEST(Records, Defaults) {
  const Cparameter_t p;
  EXPECT_TRUE(p.DOCUMENT.empty() && p.TABLE_NAME.empty() &&
              p.ORDERING_TYPELIST.empty() && p.SEQUENCE_GROUP.empty());
  EXPECT_EQ(0, p.SORTING_KEY_TYPE);
  EXPECT_FALSE(p.DISTINCT);
  EXPECT_EQ(0, p.QUERY_TYPE);
  EXPECT_EQ(0.0f, p.SIMILARITY_VALUE);
  // The nested records have defaults of their own that differ from the
  // outer record's.
  EXPECT_EQ(-1, p.INTEGRATE.Sorting_Key_Type);
  EXPECT_EQ(1, p.INTEGRATE.Group_Type);
  EXPECT_FALSE(p.INTEGRATE.Is_Used);
  EXPECT_EQ(1, p.XML_PIVOT_NODE.System_Section.Order);
  EXPECT_EQ(0, p.XML_PIVOT_NODE.System_Section.Level);
  const Cdisplay_t display;
  EXPECT_EQ(0, display.Statement_No);
  EXPECT_EQ(0u, display.Statement_Length);
  const Cbasic_section_t basic;
  EXPECT_FALSE(basic.Stemming || basic.Hanja || basic.Stopword || basic.Bigram);
}

// What clear drops and what it keeps, one row per field.
TEST(Records, ClearDropsRequestFieldsAndKeepsTheRest) {
  Cparameter_t p = Filled();
  // Taken ahead of clear, because kept fields are compared with their old values afterwards.
  const Cparameter_t before = p;
  p.clear();
  const Cparameter_t fresh;
  struct Row {
    const char* field;
    // Compares one field of two records. The generic lambdas below take both as const, so a
    // comparison cannot change them.
    std::function<bool(const Cparameter_t&, const Cparameter_t&)> same;
    // True if the field must survive clear, false if it must return to its default.
    bool kept;
  };
  const Row rows[] = {
      {"DOCUMENT", [](auto& a, auto& b) { return a.DOCUMENT == b.DOCUMENT; }, false},
      {"SECTION", [](auto& a, auto& b) { return a.SECTION == b.SECTION; }, false},
      {"TABLE_NAME", [](auto& a, auto& b) { return a.TABLE_NAME == b.TABLE_NAME; }, false},
      {"THESAURUS_LEVEL", [](auto& a, auto& b) { return a.THESAURUS_LEVEL == b.THESAURUS_LEVEL; }, false},
      {"ORDERING_TYPELIST", [](auto& a, auto& b) { return a.ORDERING_TYPELIST == b.ORDERING_TYPELIST; }, false},
      {"DOCUMENT_GROUP", [](auto& a, auto& b) { return a.DOCUMENT_GROUP == b.DOCUMENT_GROUP; }, false},
      {"SEQUENCE_GROUP", [](auto& a, auto& b) { return a.SEQUENCE_GROUP == b.SEQUENCE_GROUP; }, false},
      {"SCHEMA_INFO", [](auto& a, auto& b) { return a.SCHEMA_INFO == b.SCHEMA_INFO; }, false},
      {"START_POSITION", [](auto& a, auto& b) { return a.START_POSITION == b.START_POSITION; }, false},
      {"ORDER", [](auto& a, auto& b) { return a.ORDER == b.ORDER; }, false},
      {"SORTING_KEY_TYPE", [](auto& a, auto& b) { return a.SORTING_KEY_TYPE == b.SORTING_KEY_TYPE; }, false},
      {"FLAG", [](auto& a, auto& b) { return a.FLAG == b.FLAG; }, false},
      {"SET_ID", [](auto& a, auto& b) { return a.SET_ID == b.SET_ID; }, false},
      {"SIMILARITY_VALUE", [](auto& a, auto& b) { return a.SIMILARITY_VALUE == b.SIMILARITY_VALUE; }, false},
      {"ERRCODE", [](auto& a, auto& b) { return a.ERRCODE == b.ERRCODE; }, false},
      {"ELEMENT_NAME", [](auto& a, auto& b) { return a.ELEMENT_NAME == b.ELEMENT_NAME; }, false},
      {"ATTRIBUTE_NAME", [](auto& a, auto& b) { return a.ATTRIBUTE_NAME == b.ATTRIBUTE_NAME; }, false},
      {"SYSTEM_SECTION_NAME", [](auto& a, auto& b) { return a.SYSTEM_SECTION_NAME == b.SYSTEM_SECTION_NAME; }, false},
      {"ERRMSG", [](auto& a, auto& b) { return a.ERRMSG == b.ERRMSG; }, true},
      {"QUERY", [](auto& a, auto& b) { return a.QUERY == b.QUERY; }, true},
      {"PRIMARY_KEY", [](auto& a, auto& b) { return a.PRIMARY_KEY == b.PRIMARY_KEY; }, true},
      {"DISTINCT", [](auto& a, auto& b) { return a.DISTINCT == b.DISTINCT; }, true},
      {"QUERY_TYPE", [](auto& a, auto& b) { return a.QUERY_TYPE == b.QUERY_TYPE; }, true},
      {"INTEGRATE", [](auto& a, auto& b) { return a.INTEGRATE == b.INTEGRATE; }, true},
      {"XML_PIVOT_NODE", [](auto& a, auto& b) { return a.XML_PIVOT_NODE == b.XML_PIVOT_NODE; }, true},
  };
  for (const Row& row : rows) {
    // Guards against an empty check: a field still at its default would look reset even if clear
    // never touched it.
    EXPECT_FALSE(row.same(before, fresh)) << row.field << " not filled";
    if (row.kept) {
      EXPECT_TRUE(row.same(p, before)) << row.field << " should be kept";
    } else {
      EXPECT_TRUE(row.same(p, fresh)) << row.field << " should be reset";
    }
  }
}

TEST(Records, CopiesAreDeepAndSelfAssignmentIsHarmless) {
  const Cparameter_t source = Filled();
  Cparameter_t copy = source;
  EXPECT_EQ(source, copy);
  // The edits go two and three levels down, since a copy that was deep only in its outer list
  // would still share these strings with the source.
  copy.DOCUMENT[0].Section[1].Section_Value = "changed";
  copy.DOCUMENT_GROUP[0].Document[0].Section[0].Section_Name = "changed";
  EXPECT_EQ("dmFsdWU=", source.DOCUMENT[0].Section[1].Section_Value);
  EXPECT_EQ("title", source.DOCUMENT_GROUP[0].Document[0].Section[0].Section_Name);

  Cparameter_t assigned;
  assigned = source;
  EXPECT_EQ(source, assigned);
  // The reference names the same object, so the next line assigns the record to itself; its lists
  // must not be emptied before they are read.
  Cparameter_t& alias = assigned;
  assigned = alias;
  EXPECT_EQ(source, assigned);
}

TEST(Csection, BytesAreKeptAsBase64) {
  const unsigned char abc[] = {'a', 'b', 'c'};
  Csection_t s("bin", abc, 3);
  EXPECT_EQ("bin", s.Section_Name);
  EXPECT_EQ("YWJj", s.Section_Value);
  std::vector<unsigned char> bytes;
  uint32_t count = 0;
  ASSERT_EQ(0, s.trans_binvalue(bytes, count));
  EXPECT_EQ(3u, count);
  EXPECT_EQ(std::vector<unsigned char>(abc, abc + 3), bytes);

  // The length argument decides how much is read, so zero bytes do not end the data. The bits of
  // 00 FF 00 split into the six-bit values 0, 15, 60 and 0, which base64 writes as A, P, 8 and A.
  const unsigned char zeros[] = {0, 0xFF, 0};
  EXPECT_EQ("AP8A", Csection_t("z", zeros, 3).Section_Value);

  // A null pointer gives an empty value even with a length of 5, and so does a length of 0 with a
  // real pointer below.
  Csection_t empty("n", nullptr, 5);
  EXPECT_EQ("", empty.Section_Value);
  // Non-default values show that a failed decode returns 1 and leaves both outputs as they were.
  bytes = {9};
  count = 9;
  EXPECT_EQ(1, empty.trans_binvalue(bytes, count));
  EXPECT_EQ(std::vector<unsigned char>{9}, bytes);
  EXPECT_EQ(9u, count);
  EXPECT_EQ("", Csection_t("n", abc, 0).Section_Value);
}

TEST(Csection, Highlighting) {
  Csection_t s;
  s.Section_Value = "hello world";
  EXPECT_EQ("hello world", s.getSectionValue("[", "]"));
  // The call above, made without any offsets, may already have stored its result, so it is dropped
  // before the spans are set.
  s.Highlighted_Value.clear();
  // Offsets and lengths pair up by index: 0 with 5 covers "hello", 6 with 5 covers "world".
  s.Offset_List = {0, 6};
  s.Length_List = {5, 5};
  EXPECT_EQ("[hello] [world]", s.getSectionValue("[", "]"));
  // The first result stays, whatever tags come later.
  EXPECT_EQ("[hello] [world]", s.getSectionValue("<b>", "</b>"));
  // Without tags the call returns the plain text, not the stored highlighted one.
  EXPECT_EQ("hello world", s.getSectionValue());

  struct Case {
    std::vector<uint32_t> offsets, lengths;
    const char* expected;  // null: out of range
  } cases[] = {
      {{6}, {5}, "hello [world]"},
      {{6}, {50}, nullptr},  // runs past the end
      {{11}, {0}, "hello world[]"},
      {{0, 6}, {5}, "[hello] world"},  // an offset without a length
      {{12}, {1}, nullptr},
      {{6, 2}, {1, 1}, nullptr},  // descending
      {{0, 3}, {5, 1}, nullptr},  // overlapping
  };
  for (const Case& c : cases) {
    // A new section for each case, as a stored result from the previous one would be returned
    // instead.
    Csection_t t;
    t.Section_Value = "hello world";
    t.Offset_List = c.offsets;
    t.Length_List = c.lengths;
    if (c.expected) {
      EXPECT_EQ(c.expected, t.getSectionValue("[", "]"));
    } else {
      EXPECT_THROW(t.getSectionValue("[", "]"), std::out_of_range);
    }
  }
  // After a failure the part built so far is what later calls return.
  Csection_t t;
  t.Section_Value = "hello world";
  t.Offset_List = {6, 2};
  t.Length_List = {1, 1};
  // The first span yields "hello " and "[w]" and ends at 7; offset 2 then lies behind that point
  // and throws, before the remaining "orld" is added.
  EXPECT_THROW(t.getSectionValue("[", "]"), std::out_of_range);
  EXPECT_EQ("hello [w]", t.getSectionValue("[", "]"));
}

}  // namespace

// The choice of the next sorted entry and the merge by section values.
#include "dserver/GetTopDocument.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "IDX/IDX.2001/Hanja2Hangul.h"
#include "dserver/MergeResults.h"
#include "member_fixture.h"

namespace {

using Values = std::vector<std::string>;

Cdocument_t Document(const Values& values, uint32_t id = 0) {
  Cdocument_t d;
  d.Document_Id = id;
  for (const std::string& v : values) {
    Csection_t s;
    s.Section_Name = "s";
    s.Section_Value = v;
    d.Section.push_back(s);
  }
  return d;
}

// Numbers the heads from 0 in list order: size() is read before the element is added. The numbers
// GetTopDocument returns are therefore positions in the list.
std::vector<_TopDoc> Heads(const std::vector<Values>& heads) {
  std::vector<_TopDoc> out;
  for (const Values& values : heads)
    out.push_back({static_cast<int32_t>(out.size()), Document(values)});
  return out;
}

// Longer than a sort slot, so that the cut to 127 bytes comes into play.
const std::string k200(200, 'x');

// Type 1 compares the first section as a number, type 0 compares the sections as text one after
// the other, and type 2 is tried with Hanja: 學 reads 학, which sorts after 가. With several heads,
// one that has no sections gives -1; a head alone is chosen without a look at its sections.
TEST(GetTopDocument, ChoosesByTheKeyRules) {
  struct Case {
    const char* name;
    int type;
    std::vector<Values> heads;
    // Descending is not the mirror of ascending: equal keys give the lower position both ways, as
    // {"5"}, {"5.0"}, {"05"} give 0 and 0.
    int ascending, descending;
  } cases[] = {
      {"numbers; no number reads as 0", 1, {{"12"}, {"9.5"}, {"abc"}}, 2, 0},
      {"numbers after blanks and signs", 1, {{" +3kg"}, {"-2"}, {"1e1"}}, 1, 2},
      {"only the first section counts", 1, {{"5", "9"}, {"5", "1"}}, 0, 0},
      {"equal numbers: lower member", 1, {{"5"}, {"5.0"}, {"05"}}, 0, 0},
      {"text", 0, {{"pear"}, {"apple"}, {"plum"}}, 1, 2},
      {"case does not count", 0, {{"Apple"}, {"apple"}}, 0, 0},
      {"first section decides, then the next", 0,
       {{"b", "a"}, {"a", "z"}, {"a", "y"}}, 2, 0},
      {"Hanja by its Hangul reading", 2, {{"學"}, {"가"}}, 1, 0},
      {"a 200-byte value and its first 127 bytes", 0,
       {{k200}, {k200.substr(0, 127) + "aaa"}}, 0, 0},
      {"128 bytes stay whole", 0,
       {{std::string(127, 'x') + "b"}, {std::string(127, 'x') + "a"}}, 1, 0},
      {"extra sections of a later head are ignored", 0,
       {{"a"}, {"a", "z"}}, 0, 0},
      {"a missing section is blank", 0, {{"a", "b"}, {"a"}}, 1, 0},
      {"one head", 0, {{}}, 0, 0},
      {"a head without sections", 0, {{"a"}, {}}, -1, -1},
      {"a head without sections, numeric", 1, {{}, {"1"}}, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each direction gets its own copy, so nothing the first call does to the values can influence
    // the second.
    std::vector<_TopDoc> up = Heads(c.heads), down = Heads(c.heads);
    EXPECT_EQ(GetTopDocument(false, c.type, up), c.ascending);
    EXPECT_EQ(GetTopDocument(true, c.type, down), c.descending);
  }
}

// Reading stops at the first character that does not fit a decimal: "9.5xyz" is 9.5 and "0x10" is
// 0, not 16. Too large a number becomes infinity with its sign, too small a one becomes 0.
TEST(GetTopDocument, SortNumberReadsTheLeadingDecimal) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    std::string text;
    float value;
  } cases[] = {
      {"12", 12}, {"9.5xyz", 9.5f}, {"abc", 0}, {"", 0}, {"  -4", -4},
      {"+2.5e1", 25}, {"+-1", 0}, {"0x10", 0}, {"1e999", kInf}, {"-1e999", -kInf}, {"1e-999", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SortNumber(c.text), c.value) << c.text;
}

// Only the bytes that can reach the key are converted, and the result is
// what converting the whole value and cutting it gives, wherever a Hanja
// falls around the cut.
TEST(GetTopDocument, PreparedValueOfAnyLengthMatchesTheWholeConversion) {
  // The Hanja takes three bytes, so these leads move it across the cut after byte 127: at 124 it
  // just fits (bytes 124 to 126), at 125 and 126 it is split, from 127 on it lies behind the cut.
  for (std::size_t lead = 120; lead <= 132; ++lead) {
    for (std::size_t tail : {0, 1, 3, 5000}) {
      std::string value = std::string(lead, 'A') + "學";
      // The tail is a minimum: a three-byte 校 comes first, so a tail of 1 really adds three bytes.
      for (std::size_t i = 0; value.size() < lead + 3 + tail; ++i)
        value += i % 2 ? "B" : "校";
      // The reference result takes the long way: lower the whole value, convert all of it, cut
      // last.
      std::string whole = value;
      StrToLower(whole);
      Hanja2HangulInPlace(whole.data(), whole.size());
      // A value of exactly kSortSlotBytes stays whole; a longer one is cut to one byte less than
      // that.
      if (whole.size() > kSortSlotBytes) whole.resize(kSortSlotBytes - 1);
      PrepareSortValue(value);
      EXPECT_EQ(value, whole) << lead << " " << tail;
    }
  }
}

// The merge keeps the heads it did not take, prepared, for the next step:
// preparing a prepared value must leave it as it is.
TEST(GetTopDocument, PreparingAgainChangesNothing) {
  // Runs through the code points that take two or three bytes in UTF-8. Surrogates are skipped
  // because they have no UTF-8 form.
  for (char32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string value = "A";
    if (cp < 0x800) {
      value += static_cast<char>(0xC0 | cp >> 6);
    } else {
      // For example 0x5B78 becomes E5 AD B8: the top four bits, the middle six and, in the line
      // shared with the two-byte form, the last six.
      value += static_cast<char>(0xE0 | cp >> 12);
      value += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    value += static_cast<char>(0x80 | (cp & 0x3F));
    PrepareSortValue(value);
    std::string again = value;
    PrepareSortValue(again);
    ASSERT_EQ(again, value) << std::hex << static_cast<unsigned>(cp);
  }
  // The first call cuts 300 bytes to 127, so the second has nothing left to cut.
  std::string cut(300, 'Q');
  PrepareSortValue(cut);
  std::string again = cut;
  PrepareSortValue(again);
  EXPECT_EQ(again, cut);
}

TEST(GetTopDocument, StrToLowerTouchesOnlyAToZ) {
  // The characters next to A-Z and a-z catch a range that is off by one, and the bytes C1 and DA
  // are 'A' and 'Z' with the top bit set. The literal is split because \xDA would otherwise take
  // the digits 09 into its escape.
  std::string text = "AZaz@[`{\xC1\xDA" "09";
  StrToLower(text);
  EXPECT_EQ(text, "azaz@[`{\xC1\xDA" "09");
}

// Members as lists of documents, each document its section values.
std::vector<dt_Request_t> Members(const std::vector<std::vector<Values>>& lists,
                                  bool order, int type) {
  std::vector<dt_Request_t> members;
  for (const auto& list : lists) {
    dt_Request_t m;
    // Indexes count from 0 but server ids from 1, so "3:1" below is the first document of the
    // third member.
    m.index = static_cast<int32_t>(members.size());
    m.request.ORDER = order;
    m.request.SORTING_KEY_TYPE = type;
    for (const Values& values : list) {
      Cdocument_t d = Document(values, static_cast<uint32_t>(
                                           m.response.DOCUMENT.size() + 1));
      d.Server_Id = static_cast<int16_t>(members.size() + 1);
      m.response.DOCUMENT.push_back(d);
    }
    members.push_back(std::move(m));
  }
  return members;
}

// Takes the members by value, so the merge works on a copy of its own. The default limit is far
// above the few entries used here.
std::vector<std::string> Merged(std::vector<dt_Request_t> members,
                                std::size_t limit = 1000) {
  std::vector<dset_post_t> out;
  EXPECT_EQ(MergeSortBySectionResults(members, out, limit), 0);
  return EntryNames(out);
}

using Names = std::vector<std::string>;

// In the first case "Plum" beats "pear" because case does not count, then "pear" beats "fig", and
// the two "fig" heads tie, so member 1 goes before member 3.
TEST(MergeSortBySectionResults, MergesTheMembersSortedLists) {
  // Text, descending by the first member's request; equal keys go to the
  // lower member first.
  EXPECT_EQ(Merged(Members({{{"pear"}, {"fig"}}, {}, {{"Plum"}, {"fig"}}},
                           true, 0)),
            (Names{"3:1", "1:1", "1:2", "3:2"}));
  // Numeric, ascending.
  EXPECT_EQ(Merged(Members({{{"1"}, {"10"}}, {{"2"}, {"3"}}}, false, 1)),
            (Names{"1:1", "2:1", "2:2", "1:2"}));
  // The limit.
  EXPECT_EQ(Merged(Members({{{"1"}, {"10"}}, {{"2"}, {"3"}}}, false, 1), 3),
            (Names{"1:1", "2:1", "2:2"}));
  // A head without sections ends the merge; what was merged stays.
  EXPECT_EQ(Merged(Members({{{"1"}, {}}, {{"2"}, {"3"}}}, false, 1)),
            (Names{"1:1"}));
  // A member alone needs no sections.
  EXPECT_EQ(Merged(Members({{{}, {}}}, false, 0)), (Names{"1:1", "1:2"}));
  EXPECT_EQ(Merged({}), Names{});
}

}  // namespace

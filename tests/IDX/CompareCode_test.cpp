// The table comparators: each reads its own field as an unsigned 16-bit
// value, so Hangul codes (high bit set) sort above everything else.
#include <gtest/gtest.h>

#include <cstdlib>

#include "IDX/MorpAnal/src/CompareCode.h"

// Calls the comparators directly, then hands one to std::qsort and std::bsearch to sort a small
// table and look codes up in it. The result is a signed difference: its sign gives the order, its
// size the distance between the codes.
TEST(CompareCode, EachComparatorReadsItsOwnField) {
  using Comparator = DWORD (*)(const void*, const void*);
  const Comparator by_field[] = {compare_code0, compare_code1, compare_code2};
  struct Case {
    UWORD a, b;
    int sign;
  };
  // 0xFFFF against 1 must give 65534; read as signed 16-bit values the pair would give -2 and sort
  // the wrong way.
  const Case cases[] = {{5, 5, 0}, {4, 5, -1}, {0x8861, 0x8441, 1}, {0xFFFF, 1, 1}, {1, 0xFFFF, -1}};
  for (int field = 0; field < 3; ++field) {
    for (const Case& c : cases) {
      // The other two codes are 7 in both rows, so a comparator reading the wrong field returns 0
      // for unequal codes.
      tCONST_RULE x = {1, 1, {7, 7, 7}, 1}, y = x;
      x.code[field] = c.a;
      y.code[field] = c.b;
      const DWORD d = by_field[field](&x, &y);
      SCOPED_TRACE(testing::Message() << "field " << field << " " << c.a << " " << c.b);
      EXPECT_EQ((d > 0) - (d < 0), c.sign);
      EXPECT_EQ(d, static_cast<DWORD>(c.a) - static_cast<DWORD>(c.b));
    }
  }
}

TEST(CompareCode, OrdersATableForBsearch) {
  tCONST_RULE rows[] = {{1, 1, {0xB4C1, 0, 0}, 1}, {1, 1, {0x8861, 0, 0}, 1},
                        {1, 1, {0xB7A1, 0, 0}, 2}, {1, 1, {0x9061, 0, 0}, 2}};
  std::qsort(rows, 4, sizeof rows[0], compare_code0);
  EXPECT_EQ(rows[0].code[0], 0x8861);
  EXPECT_EQ(rows[3].code[0], 0xB7A1);
  const tCONST_RULE key = {0, 0, {0xB4C1, 0, 0}, 0};
  auto* hit = static_cast<const tCONST_RULE*>(
      std::bsearch(&key, rows, 4, sizeof rows[0], compare_code0));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->rule, 1);
  // 0x8862 falls between the sorted neighbours 0x8861 and 0x9061; a near code must not count as a
  // hit.
  const tCONST_RULE missing = {0, 0, {0x8862, 0, 0}, 0};
  EXPECT_EQ(std::bsearch(&missing, rows, 4, sizeof rows[0], compare_code0), nullptr);
}

TEST(CompareCode, WordsInByteOrder) {
  EXPECT_EQ(compare_word("abc", "abc"), 0);
  EXPECT_LT(compare_word("ab", "abc"), 0);
  EXPECT_GT(compare_word("b", "abc"), 0);
  EXPECT_GT(compare_word("\xB0\xA1", "z"), 0);  // a high byte is above ASCII
}

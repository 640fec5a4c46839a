// The numeral and unit-noun tables against glibc's EUC-KR conversion, and
// the two table searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "IDX/MorpAnal/src/SusaSearch.h"
#include "common/IconvString.h"
#include "support/AnalysisFormat.h"

namespace {

// Holds each numeral and unit-noun row to one word given three ways: as text bytes, as two-byte
// codes and as units. The helpers turn a row's units into UTF-8, convert that back to Korean bytes
// and compare the result with the other two fields, so the units serve as the reference. The table
// tests then check the byte order and the index of first syllables, and the search tests compare
// SusaSearch and SusaUnitSearch with answers written out by hand.
std::string Ks(const std::string& utf8) { return UECONVCODE(utf8); }

template <class Row>
std::string RowText(const Row& row) {
  // The text is taken up to its terminating zero, so stray bytes before the end show up as a
  // mismatch with iconv.
  return std::string(reinterpret_cast<const char*>(row.Str));
}

template <class Row>
std::string RowUtf8(const Row& row) {
  return UnitsToUtf8(row.jStr, row.len);
}

// Every row's text, codes and units are those of one word, as iconv reads it.
template <class Row>
void ExpectRowConsistent(const Row& row) {
  const std::string utf8 = RowUtf8(row);
  const std::string ks = Ks(utf8);
  EXPECT_EQ(RowText(row), ks) << utf8;
  // Two bytes per syllable. The loop below reads ks in pairs, so a wrong length has to end the
  // check of this row here; the caller still goes on to the next row.
  ASSERT_EQ(ks.size(), 2u * row.len) << utf8;
  // The lead byte is the high half of the code: bytes B0 A1 must be stored as 0xB0A1.
  for (int i = 0; i < row.len; ++i)
    EXPECT_EQ(row.wStr[i], static_cast<unsigned char>(ks[2 * i]) << 8 |
                               static_cast<unsigned char>(ks[2 * i + 1]))
        << utf8;
}

template <class Rows>
void ExpectStrictlySortedByKsBytes(const Rows& rows, int count) {
  // Strictly less, so a duplicate row fails as well as a misplaced one. strcmp compares bytes as
  // unsigned, which puts a shorter word before the longer ones it begins.
  for (int i = 1; i < count; ++i)
    EXPECT_LT(std::strcmp(reinterpret_cast<const char*>(rows[i - 1].Str),
                          reinterpret_cast<const char*>(rows[i].Str)),
              0)
        << i << " " << RowUtf8(rows[i - 1]) << " " << RowUtf8(rows[i]);
}

// Turns row numbers, as SusaSearch returns them, into words, so that a failure prints text and not
// indexes.
std::vector<std::string> Texts(const int* rows, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(RowUtf8(SusaWords[rows[i]]));
  return out;
}

}  // namespace

TEST(SusaTables, NumeralWordsSortedWithTheIndefiniteLast) {
  std::map<int, int> per_class;
  for (const tSUSAWORD& row : SusaWords) {
    ExpectRowConsistent(row);
    ++per_class[row.info];
  }
  // The counts add up to 93 rows. Comparing whole maps also catches a class number that is not
  // listed here.
  EXPECT_EQ(per_class, (std::map<int, int>{{101, 10}, {102, 18}, {103, 4}, {104, 24},
                                           {105, 20}, {106, 9}, {107, 5}, {108, 3}}));
  // Class 108 is left out of the order check: its three rows stand behind the sorted part and have
  // fixed row numbers.
  ExpectStrictlySortedByKsBytes(SusaWords, kSusaSortedWords);
  EXPECT_EQ(RowUtf8(SusaWords[kSusaSuRow]), "수");
  EXPECT_EQ(RowUtf8(SusaWords[kSusaMyeotRow]), "몇");
  EXPECT_EQ(RowUtf8(SusaWords[kSusaYeoreoRow]), "여러");
  for (int r = kSusaSuRow; r < kSusaWordCount; ++r) EXPECT_EQ(SusaWords[r].info, 108);
}

TEST(SusaTables, IndexCoversTheSortedRowsByFirstSyllable) {
  const char* const first[kSusaIndexCount] = {
      "구", "너", "넉", "네", "넷", "다", "닷", "대", "두", "둘", "마", "만", "백",
      "사", "삼", "서", "석", "세", "셋", "수", "쉰", "스", "십", "아", "억", "여",
      "열", "예", "오", "육", "이", "일", "조", "천", "첫", "칠", "팔", "하", "한"};
  // The row where the next index entry has to begin. With the check after the loop it proves that
  // the entries cover the sorted rows without gap or overlap.
  int next = 0;
  for (int i = 0; i < kSusaIndexCount; ++i) {
    const tSUSAINDEX& index = SusaWordsIndex[i];
    const std::string ks = Ks(first[i]);
    EXPECT_EQ(index.fChar, static_cast<unsigned char>(ks[0]) << 8 |
                               static_cast<unsigned char>(ks[1]))
        << first[i];
    EXPECT_EQ(index.idx, next) << first[i];
    // Every row of the entry must begin with the entry's syllable, that is, with the same first
    // two bytes.
    for (int r = index.idx; r < index.idx + index.num; ++r)
      EXPECT_EQ(RowText(SusaWords[r]).substr(0, 2), ks) << first[i];
    next = index.idx + index.num;
  }
  EXPECT_EQ(next, kSusaSortedWords);

  // Looks a syllable up by scanning the index itself, independently of SusaSearch; a syllable
  // without an entry gives an empty list.
  auto rows_of = [](const char* syllable) {
    const std::string ks = Ks(syllable);
    std::vector<int> rows;
    for (const tSUSAINDEX& index : SusaWordsIndex)
      if (index.fChar == (static_cast<unsigned char>(ks[0]) << 8 |
                          static_cast<unsigned char>(ks[1])))
        for (int r = index.idx; r < index.idx + index.num; ++r) rows.push_back(r);
    return Texts(rows.data(), static_cast<int>(rows.size()));
  };
  EXPECT_EQ(rows_of("두"), (std::vector<std::string>{"두", "두서너", "두서넛", "두세", "두셋",
                                                      "두어", "두엇"}));
  EXPECT_EQ(rows_of("석").size(), 10u);
}

TEST(SusaTables, UnitNounsSortedWithTheirBoundNouns) {
  for (const tUNITNOUN& row : DanWiNoun) ExpectRowConsistent(row);
  ExpectStrictlySortedByKsBytes(DanWiNoun, kUnitNounCount);
  EXPECT_EQ(RowUtf8(DanWiNoun.front()), "가락");
  EXPECT_EQ(RowUtf8(DanWiNoun.back()), "회");
  int bound = 0;
  for (const tUNITNOUN& row : DanWiNoun) {
    if (row.idx == 0) continue;
    ++bound;
    // The mark is 0 or 1, and a marked noun has at least two syllables, as 개국 does in the search
    // test below.
    EXPECT_EQ(row.idx, 1) << RowUtf8(row);
    EXPECT_GE(row.len, 2) << RowUtf8(row);
  }
  EXPECT_EQ(bound, 33);
}

TEST(SusaSearch, RowsThatBeginTheText) {
  struct Case {
    const char* text;
    int result;
    std::vector<std::string> rows;
  };
  // The result is 1 when sorted rows match, 2 for 몇 or 여러, and 0 when nothing matches.
  const Case cases[] = {
      {"두서너개", 1, {"두", "두서너"}},  // every prefix, in table order
      {"두", 1, {"두"}},                  // 두세 is longer than the text
      {"수십만원", 1, {"수십", "수십만"}},
      {"석달", 1, {"석달"}},
      {"몇개", 2, {"몇"}},
      {"몇", 2, {"몇"}},
      {"여러개", 2, {"여러"}},
      {"여", 0, {}},   // 여 has index rows, none of them matches
      {"수", 0, {}},   // 수 stands alone in no search
      {"개", 0, {}},   // no index row
      {"", 0, {}},
  };
  for (const Case& c : cases) {
    // One syllable's worth of rows is enough room, since all rows that begin a text share its
    // first syllable.
    int rows[kSusaMaxRowsPerSyllable];
    int n = -1;
    EXPECT_EQ(SusaSearch(Ks(c.text).c_str(), rows, &n), c.result) << c.text;
    EXPECT_EQ(Texts(rows, n), c.rows) << c.text;
  }
  // Bytes that are no KS X 1001 syllable.
  int rows[kSusaMaxRowsPerSyllable];
  // Starts at -1, so the 0 expected below has to be written by the search even when it finds
  // nothing.
  int n = -1;
  EXPECT_EQ(SusaSearch("\xB5", rows, &n), 0);
  EXPECT_EQ(n, 0);
}

TEST(SusaSearch, UnitNounAtTheStart) {
  struct Case {
    const char* word;
    int len;
    UWORD idx;
  };
  // The longest noun that begins the word wins, and the result is its length in syllables. For 기가비
  // that is 2, from 기가, as 기가비트 does not fit.
  const Case cases[] = {
      {"개월", 2, 0},    // not 개
      {"개", 1, 0},      {"개를", 1, 0},
      {"개국", 2, 1},    {"기가비", 2, 0},  // 기가비트 is longer than the word
      {"기가비트", 4, 0}, {"회", 1, 0},      {"가", 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<JO_CHAR> units;
    ASSERT_TRUE(HangulWordUnits(c.word, &units));
    // A value no row has: the search must overwrite it, with 0 when no noun matches, as for 가.
    UWORD idx = 7;
    EXPECT_EQ(SusaUnitSearch(units.data(), static_cast<int>(units.size()), &idx), c.len)
        << c.word;
    EXPECT_EQ(idx, c.idx) << c.word;
  }
  UWORD idx = 7;
  EXPECT_EQ(SusaUnitSearch(nullptr, 0, &idx), 0);
}

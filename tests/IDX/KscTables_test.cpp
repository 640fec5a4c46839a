// The built-in KS X 1001 <-> Johab tables, the bucket lookups over them and
// the conversion of EUC-KR words into units.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "IDX/MorpAnal/dict/src/KscTables.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "support/DicGen.h"

namespace {

// A count of 0 gives an empty list, which is how the tables below write a word that does not
// convert.
std::vector<std::uint16_t> Codes(const HANGUL* u, int n) {
  std::vector<std::uint16_t> codes;
  for (int i = 0; i < n; ++i) codes.push_back(u[i].j_code);
  return codes;
}

// Takes exactly one character; a longer text fails the check on the unit count.
HANGUL Unit(const char* utf8) {
  HANGUL u[4];
  int bucket;
  EXPECT_EQ(MakeHanBuf(ToEucKr(utf8).c_str(), u, 4, &bucket), 1) << utf8;
  return u[0];
}

// The bucket belongs to the first unit of the word, so one character is enough to ask for it.
int Bucket(const char* utf8) {
  HANGUL u[4];
  int bucket = -1;
  MakeHanBuf(ToEucKr(utf8).c_str(), u, 4, &bucket);
  return bucket;
}

}  // namespace

// The Johab rows are dense: row r is for code 0x8442 + r, up to 0x8442 + 20341 = 0xD3B7. Codes
// without a KS X 1001 character keep a row marked with no bucket.
TEST(KscTables, SizesRangesAndRoundTrips) {
  ASSERT_EQ(conv_tbl.size(), 2350u);
  ASSERT_EQ(cnvt_tbl_jaso.size(), 51u);
  ASSERT_EQ(jo2wan.size(), 20342u);
  EXPECT_EQ(jo2wan.front().johab, 0x8442);
  EXPECT_EQ(jo2wan.back().johab, 0xD3B7);
  int with_code = 0;
  for (std::size_t r = 0; r < jo2wan.size(); ++r) {
    ASSERT_EQ(jo2wan[r].johab, 0x8442 + r);
    if (jo2wan[r].ksc != 0) ++with_code;
    EXPECT_EQ(jo2wan[r].ksc == 0, jo2wan[r].bucket == kJo2WanNoBucket) << r;
  }
  // These are the 2350 syllables and the 48 of the 51 jamo that have a unit.
  EXPECT_EQ(with_code, 2398);
  for (int i = 0; i < 2350; ++i) {
    const JO2WAN* row = Jo2WanRow(conv_tbl[i].johab);
    ASSERT_NE(row, nullptr) << i;
    EXPECT_EQ(row->ksc, conv_tbl[i].ksc);
    // Buckets 0 to 50 belong to the jamo, so syllables start at 51.
    EXPECT_EQ(row->bucket, i + 51);
    // Syllables run 94 to a lead byte from 0xB0A1: index 95 is 0xB0 + 1 and 0xA1 + 1, which is
    // 0xB1A2.
    EXPECT_EQ(conv_tbl[i].ksc, (0xB0 + i / 94) << 8 | (0xA1 + i % 94));
  }
  int without_unit = 0;
  for (int i = 0; i < 51; ++i) {
    EXPECT_EQ(cnvt_tbl_jaso[i].ksc, 0xA4A1 + i);
    // A zero code means the jamo has no unit, so there is no row to look up.
    if (cnvt_tbl_jaso[i].johab == 0) {
      ++without_unit;
      continue;
    }
    EXPECT_EQ(Jo2WanRow(cnvt_tbl_jaso[i].johab)->bucket, i);
  }
  EXPECT_EQ(without_unit, 3);  // ㄸ ㅃ ㅉ cannot close a syllable
}

// The lookup leads from a syllable's bucket to that of the same syllable without its final
// consonant. A final value of 1 means there is none, and such a syllable gives 0.
TEST(KscTables, BareSyllableBuckets) {
  const std::set<std::string> exceptions = {"뢨", "썅", "쏀", "쓩", "쭁"};
  int exceptional = 0;
  for (int i = 0; i < 2350; ++i) {
    HANGUL unit{conv_tbl[i].johab};
    int bare = GetNoJongIndex(i + 51);
    if (unit.jong() == 1) {
      EXPECT_EQ(bare, 0) << i;
      continue;
    }
    HANGUL stripped = unit;
    stripped.set_jong(1);
    ASSERT_GE(bare, 51);
    // For five syllables the table names another bare syllable than plain stripping gives, such as
    // 롸 for 뢨. The pairs below pin those five, with 각 to 가 as the regular case.
    if (conv_tbl[bare - 51].johab != stripped.j_code) ++exceptional;
  }
  EXPECT_EQ(exceptional, 5);
  const char* pairs[][2] = {{"뢨", "롸"}, {"썅", "쌔"}, {"쏀", "쎄"},
                            {"쓩", "쒸"}, {"쭁", "쬐"}, {"각", "가"}};
  for (const auto& [from, to] : pairs)
    EXPECT_EQ(GetNoJongIndex(Bucket(from)), Bucket(to)) << from;
  EXPECT_EQ(GetNoJongIndex(0), -1);     // a jamo bucket
  EXPECT_EQ(GetNoJongIndex(2401), -1);  // a letter
}

// The four header lookups must agree. A unit inside the table's range can still have no bucket: 뷁
// gives -1, while 가 lies in row 0x8861 - 0x8442 = 1055 and has bucket 51.
TEST(KscTables, BucketOfAUnit) {
  struct Case {
    std::uint16_t unit;
    int bucket;
  };
  const Case cases[] = {
      {0x8442, 0},      // ㄱ, the table's first row
      {0xD3B7, 2400},   // 힝, its last
      {0xD3C0, -1},     // past the last row
      {0x8441, -1},     // fill, fill, no final: a unit no character has
      {0x8861, 51},     // 가
      {0x4141, -1},     // a letter's unit is outside the table
      {SyllableUnit(U'뷁'), -1},  // no KS X 1001 syllable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    HANGUL u{c.unit};
    EXPECT_EQ(GetJosaHeaderIndex(u), c.bucket);
    EXPECT_EQ(GetEomiHeaderIndex(u), c.bucket);
    EXPECT_EQ(GetBojoHeaderIndex(u), c.bucket);
    EXPECT_EQ(GetTailHeaderIndex(u), c.bucket);
  }
}

// A letter or digit becomes a unit with its byte doubled, and MakeHanBuf folds case first, so a
// gives 0x4141. Hanja turn into the units of their reading. One character that cannot be converted
// fails the whole word: "가!" gives no units although 가 alone would.
TEST(KscTables, MakeHanBufAndWan2Jo) {
  struct Case {
    const char* utf8;
    std::vector<std::uint16_t> units;  // empty: does not convert
    int bucket;
    std::uint16_t hanja, alpha, digit;
  };
  const Case cases[] = {
      {"abc", {0x4141, 0x4242, 0x4343}, 2401, 0, 1, 0},
      {"3D", {0x3333, 0x4444}, 2430, 0, 1, 1},
      {"韓國", {Unit("한").j_code, Unit("국").j_code}, Bucket("한"), 1, 0, 0},
      {"가學", {0x8861, Unit("학").j_code}, 51, 1, 0, 0},
      {"ㄸ", {}, -1, 0, 0, 0},
      {"가!", {}, -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::string euc = ToEucKr(c.utf8);
    // An empty result would mean that the test's own encoding step failed, not the function under
    // test.
    ASSERT_FALSE(euc.empty());
    HANGUL buf[kMaxWordUnits];
    int bucket = -7;
    // The flags start as true and the bucket as -7, so a value the call did not set shows up.
    CharKinds kinds{true, true, true};
    int n = MakeHanBuf(euc.c_str(), buf, kMaxWordUnits, &bucket, &kinds);
    EXPECT_EQ(Codes(buf, n), c.units);
    // After a failed conversion, bucket and kinds are not compared.
    if (c.units.empty()) continue;
    EXPECT_EQ(bucket, c.bucket);
    EXPECT_EQ(kinds.hanja, c.hanja != 0);
    EXPECT_EQ(kinds.alpha, c.alpha != 0);
    EXPECT_EQ(kinds.digit, c.digit != 0);
  }
  // Wan2Jo keeps the case of letters and refuses Hanja.
  HANGUL buf[8];
  EXPECT_EQ(Codes(buf, Wan2Jo("aB", buf, 8)), (std::vector<std::uint16_t>{0x6161, 0x4242}));
  EXPECT_EQ(Wan2Jo(ToEucKr("가學").c_str(), buf, 8), 0);
  EXPECT_EQ(Wan2Jo(ToEucKr("가나다").c_str(), buf, 2), 0);  // longer than the buffer
}

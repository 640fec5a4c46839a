#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IDX/IDX.2001/HanjaReadingTable.h"
#include "IDX/IDX.2001/HanjaVariantTable.h"
#include "IdxTestFiles.h"
#include "support/TempDir.h"

namespace {

using idx_test::WriteFile;

const std::string kDataDir = TARVINO_SOURCE_DIR "/tests/IDX/data";

std::string Readings(std::uint32_t cp) {
  char buf[kHangulCharsBuf];
  if (GetHangulChars(cp, buf) == 0) return "<none>";
  return buf;
}

TEST(HanjaReadingTable, LineRules) {
  TempDir dir;
  const std::string file = WriteFile(dir, 
      "HANJA2HANGUL.TBL",
      // Byte-order mark; the first line stops four bytes before its end.
      "\xEF\xBB\xBFU+4E00\t일$ \r\n"
      // Readings end at the last "$".
      "U+4E01:정 쟁$$ comment\n"
      // No "$": skipped.
      "U+4E02\t휴\n"
      // Too many readings for a row: whole readings that fit are kept.
      "U+4E03\t가 나 다 라 마 바 사 아 자 차 카 타 파 하 각 낙 닥 락$\n"
      // Below the first line's code point.
      "U+4DFF\t구$\n"
      // Not a code point.
      "X+4E04\t하$\n"
      "U+4E09\t삼$\n");
  ASSERT_EQ(LoadHanjaTable(file.c_str()), 1);
  EXPECT_EQ(Table_InitVal, 0x4E00u);
  EXPECT_EQ(TableSize, 9u);
  EXPECT_EQ(Readings(0x4E00), "일");
  EXPECT_EQ(Readings(0x4E01), "정 쟁$");
  EXPECT_EQ(Readings(0x4E02), "<none>");
  EXPECT_EQ(Readings(0x4E03), "가 나 다 라 마 바 사 아 자 차 카 타");
  EXPECT_EQ(Readings(0x4E04), "<none>");
  EXPECT_EQ(Readings(0x4E09), "삼");
  EXPECT_EQ(Readings(0x4DFF), "<none>");  // one below the first line
  EXPECT_EQ(Readings(0x4E0A), "<none>");  // past the last line
}

TEST(HanjaReadingTable, FirstLineWithoutByteOrderMarkAndMissingFile) {
  TempDir dir;
  const std::string file =
      WriteFile(dir, "t", "U+3400\t구$ \r\nU+3401\t첨 점$ \r\n");
  ASSERT_EQ(LoadHanjaTable(file.c_str()), 1);
  EXPECT_EQ(Readings(0x3400), "구");
  EXPECT_EQ(Readings(0x3401), "첨 점");

  EXPECT_EQ(LoadHanjaTable((dir.str() + "/missing").c_str()), 0);
  EXPECT_EQ(Readings(0x3400), "<none>");

  // Neither table is waited on or read without end in a pipe's or a
  // device's place.
  const std::string pipe = dir.str() + "/pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadHanjaTable(pipe.c_str()), 0);
  EXPECT_EQ(LoadHanjaTable("/dev/zero"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            pipe + " is not a regular file; it was not read\n"
                   "/dev/zero is not a regular file; it was not read\n");
}

TEST(HanjaReadingTable, GeneratedFileLoads) {
  ASSERT_EQ(LoadHanjaTable((kDataDir + "/HANJA2HANGUL.TBL").c_str()), 1);
  EXPECT_EQ(Table_InitVal, 0x3400u);
  EXPECT_EQ(TableSize, 0xFA2Du - 0x3400u);
  EXPECT_EQ(Readings(0x3400), "구");
  EXPECT_EQ(Readings(0x6A02).substr(0, 3), "악");
  EXPECT_NE(Readings(0x6A02).find("락"), std::string::npos);
  EXPECT_EQ(Readings(0x33FF), "<none>");
}

std::vector<std::uint32_t> List(const std::uint32_t* values) {
  std::vector<std::uint32_t> out;
  for (int i = 0; i < 10 && values[i] != kVariantEnd; ++i) {
    out.push_back(values[i]);
  }
  return out;
}

TEST(HanjaVariantTable, TagsCarryOverAndAnEmptyLineStops) {
  TempDir dir;
  const std::string file = WriteFile(dir, 
      "hv_table",
      "U+4E00 U+1111 $T U+4E01 U+4E02 $V U+4E03\n"
      // No tag on this line: the list of the latest tag ($V) goes on.
      "U+4E10\tU+4E11 $S U+4E12\n"
      // Ten code points: the tenth does not fit.
      "U+4E20 $T U+1 U+2 U+3 U+4 U+5 U+6 U+7 U+8 U+9 U+A\n"
      "\n"
      "U+4E30 $T U+4E31\n");
  ASSERT_EQ(LoadHanjaVariantTable(file.c_str()), 1);
  EXPECT_EQ(VT_num, 3);

  const HVARIANT* first = GetHanjaVariantInfo(0x4E00);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(List(first->T_val), (std::vector<std::uint32_t>{0x4E01, 0x4E02}));
  EXPECT_EQ(List(first->V_val), (std::vector<std::uint32_t>{0x4E03}));
  EXPECT_TRUE(List(first->S_val).empty());

  const HVARIANT* carried = GetHanjaVariantInfo(0x4E10);
  ASSERT_NE(carried, nullptr);
  EXPECT_EQ(List(carried->V_val), (std::vector<std::uint32_t>{0x4E11}));
  EXPECT_EQ(List(carried->S_val), (std::vector<std::uint32_t>{0x4E12}));

  const HVARIANT* full = GetHanjaVariantInfo(0x4E20);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(List(full->T_val).size(), 9u);
  EXPECT_EQ(full->T_val[9], kVariantEnd);

  EXPECT_EQ(GetHanjaVariantInfo(0x4E30), nullptr);  // after the empty line
  EXPECT_EQ(GetHanjaVariantInfo(0x4E01), nullptr);  // not a row
}

TEST(HanjaVariantTable, LoadingAgainStartsAfresh) {
  ASSERT_EQ(LoadHanjaVariantTable((kDataDir + "/hv_table").c_str()), 1);
  const int rows = VT_num;
  EXPECT_EQ(rows, 7941);  // every line of the generated file
  EXPECT_LE(rows, static_cast<int>(kVariantRowsMax));
  const HVARIANT* v = GetHanjaVariantInfo(0x3400);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(List(v->V_val), (std::vector<std::uint32_t>{0x4E18}));

  ASSERT_EQ(LoadHanjaVariantTable((kDataDir + "/hv_table").c_str()), 1);
  EXPECT_EQ(VT_num, rows);

  TempDir dir;
  EXPECT_EQ(LoadHanjaVariantTable((dir.str() + "/missing").c_str()), 0);
  EXPECT_EQ(VT_num, 0);
  EXPECT_EQ(GetHanjaVariantInfo(0x3400), nullptr);
}

}  // namespace

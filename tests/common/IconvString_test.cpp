#include "common/IconvString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/iconv_string.h"

namespace {

struct Case {
  const char* name;
  std::string input;
  std::string expected;
};

TEST(IconvString, EucKrToUtf8) {
  const std::vector<Case> cases = {
      {"hangul", "\xB0\xA1", "\xEA\xB0\x80"},
      {"hanja", "\xCA\xA1", "\xE4\xBC\xBD"},
      {"ascii", "plain text 123", "plain text 123"},
      {"mixed", "a\xB0\xA1 b", "a\xEA\xB0\x80 b"},
      {"lone lead byte at the end", "a\xB0\xA1\xB0", "a\xEA\xB0\x80?"},
      // The lead byte becomes "?" and the second byte converts on its own.
      {"invalid pair", "\xB0\x20x", "? x"},
      {"invalid lead byte", "\xFF" "a", "?a"},
      {"nul ends the text", std::string("\xB0\xA1\0\xB0\xA1", 5), "\xEA\xB0\x80"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(IconvString("EUC-KR", "UTF-8", c.input, out), 0) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
    EXPECT_EQ(EUCONVCODE(c.input), c.expected) << c.name;
    std::string wrapped;
    EXPECT_EQ(EUCKR_TO_UTF8(c.input, wrapped), 0);
    EXPECT_EQ(wrapped, c.expected) << c.name;
  }
}

TEST(IconvString, Utf8ToEucKr) {
  const std::vector<Case> cases = {
      {"hangul", "\xEA\xB0\x80", "\xB0\xA1"},
      {"hanja", "\xE4\xBC\xBD", "\xCA\xA1"},
      {"ascii", "plain", "plain"},
      {"invalid byte between letters", "a\xFF" "b", "a?b"},
      // One "?" per byte that cannot start a convertible sequence.
      {"truncated at the end", "x\xEA\xB0", "x??"},
      {"not in the target set", "\xC3\xA9!", "??" "!"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(IconvString("UTF-8", "EUC-KR", c.input, out), 0) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
    EXPECT_EQ(UECONVCODE(c.input), c.expected) << c.name;
  }
}

TEST(IconvString, OutputLongerThanAnyFirstGuessGrows) {
  // UTF-8 -> UTF-32 quadruples ASCII, beyond the converter's first buffer.
  std::string input(10000, 'k'), out;
  ASSERT_EQ(IconvString("UTF-8", "UTF-32LE", input, out), 0);
  // ASCII in UTF-32 holds NULs, so the text form ends after the first one.
  EXPECT_EQ(out, "k");
  std::string hangul;
  for (int i = 0; i < 5000; ++i) hangul += "\xB0\xA1";
  EXPECT_EQ(EUCONVCODE(hangul).size(), 15000u);
}

TEST(IconvString, OutputMayBeTheInputItself) {
  std::string s = "a\xB0\xA1\xB0\xA1";
  EUCKR_TO_UTF8(s, s);
  EXPECT_EQ(s, "a\xEA\xB0\x80\xEA\xB0\x80");
  UTF8_TO_EUCKR(s, s);
  EXPECT_EQ(s, "a\xB0\xA1\xB0\xA1");
}

TEST(IconvString, UnknownPairLeavesTheOutputAlone) {
  std::string out = "kept";
  testing::internal::CaptureStderr();
  EXPECT_EQ(IconvString("NO-SUCH-SET", "UTF-8", "abc", out), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "iconv_open error..!! NO-SUCH-SET to UTF-8\n");
  EXPECT_EQ(out, "kept");
}

TEST(IconvString, Ucs2WrappersConvertWholeTexts) {
  std::string ucs2, back;
  UTF8_TO_UCS2("A\xEA\xB0\x80", ucs2);
  EXPECT_EQ(ucs2.size(), 4u);
  UCS2_TO_UTF8(ucs2, back);
  EXPECT_EQ(back, "A\xEA\xB0\x80");
}

TEST(IconvString, PrintWrappersWriteOneLine) {
  testing::internal::CaptureStdout();
  EUPRINT("\xB0\xA1");
  UEPRINT("\xEA\xB0\x80");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\xEA\xB0\x80\n\xB0\xA1\n");
}

TEST(IconvStringWhole, ConvertsOrFailsWithoutSubstituting) {
  std::string in = "\xB0\xA1" "a", out = "old";
  size_t len = 0;
  ASSERT_EQ(iconv_string("UTF-8", "EUC-KR", in.data(), in.data() + in.size(), &out, &len), 0);
  EXPECT_EQ(out, "\xEA\xB0\x80" "a");
  EXPECT_EQ(len, 4u);

  // An incomplete sequence at the very end only ends the input.
  in = "a\xB0";
  ASSERT_EQ(iconv_string("UTF-8", "EUC-KR", in.data(), in.data() + in.size(), &out, &len), 0);
  EXPECT_EQ(out, "a");

  in = "a\xFF" "b";
  out = "old";
  errno = 0;
  EXPECT_EQ(iconv_string("EUC-KR", "UTF-8", in.data(), in.data() + in.size(), &out, &len), -1);
  EXPECT_EQ(errno, EILSEQ);
  EXPECT_EQ(out, "old");

  errno = 0;
  EXPECT_EQ(iconv_string("UTF-8", "no-such-name", in.data(), in.data() + 1, &out, nullptr), -1);
  EXPECT_EQ(errno, EINVAL);
}

TEST(IconvStringWhole, AutodetectTriesTheNextSetAfterAnInvalidSequence) {
  std::string out;
  std::string utf8 = "\xEA\xB0\x80";
  ASSERT_EQ(iconv_string("UTF-8", "autodetect_utf8", utf8.data(), utf8.data() + 3, &out, nullptr), 0);
  EXPECT_EQ(out, utf8);
  std::string latin1 = "caf\xE9!";
  ASSERT_EQ(iconv_string("UTF-8", "autodetect_utf8", latin1.data(), latin1.data() + 5, &out, nullptr), 0);
  EXPECT_EQ(out, "caf\xC3\xA9!");
  std::string euckr = "\xB0\xA1";
  ASSERT_EQ(iconv_string("UTF-8", "autodetect_kr", euckr.data(), euckr.data() + 2, &out, nullptr), 0);
  EXPECT_EQ(out, "\xEA\xB0\x80");
}

TEST(IconvStringWhole, IconvString2ReportsFailureAndKeepsOutput) {
  std::string out = "old";
  EXPECT_EQ(IconvString2("\xB0\xA1", "EUC-KR", out, "UTF-8"), 0);
  EXPECT_EQ(out, "\xEA\xB0\x80");
  out = "old";
  testing::internal::CaptureStderr();
  EXPECT_EQ(IconvString2("\xFF", "UTF-8", out, "EUC-KR"), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("iconv_string: ", 0), 0u);
  EXPECT_EQ(out, "old");
}

}  // namespace

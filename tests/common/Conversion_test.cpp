/*
 * Runs text and number conversions over boundary inputs and compares the results exactly. Number
 * parsing reports no error: it reads the longest numeric start, gives 0 when there is none, and
 * stops at the type's limit when the value is too large.
 */
#include "common/Conversion.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Leading white space and one sign may precede the decimal digits: "0x10" stops at the x and gives
// 0, and "- 1" gives 0 because a blank follows the sign.
TEST(Conversion, StrToInt) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"12abc", 12},      {"abc", 0},           {"", 0},
      {" -7", -7},        {"+15", 15},          {"\t\n42", 42},
      {"0x10", 0},        {"3.9", 3},           {"- 1", 0},
      {"2147483647", INT_MAX},  {"-2147483648", INT_MIN},
      {"2147483648", INT_MAX},  {"-2147483649", INT_MIN},  // out of range: the limit
      {"99999999999999999999", INT_MAX},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(Conversion::StrToInt(text), expected) << '[' << text << ']';
}

TEST(Conversion, StrToUInt) {
  const std::vector<std::pair<std::string, unsigned>> cases = {
      {"0", 0u},      {"17x", 17u},  {" 8", 8u},  {"", 0u},  {"x", 0u},
      {"4294967295", UINT_MAX},  {"4294967296", UINT_MAX},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(Conversion::StrToUInt(text), expected) << '[' << text << ']';
}

TEST(Conversion, NumbersToText) {
  EXPECT_EQ(Conversion::IntToStr(0), "0");
  EXPECT_EQ(Conversion::IntToStr(-42), "-42");
  // INT_MIN has no positive counterpart in int, so a conversion that negates first would overflow
  // here.
  EXPECT_EQ(Conversion::IntToStr(INT_MIN), "-2147483648");
  EXPECT_EQ(Conversion::IntToStr(INT_MAX), "2147483647");
  EXPECT_EQ(Conversion::SIntToStr(-5), "-5");
  EXPECT_EQ(Conversion::SIntToStr(INT16_MIN), "-32768");
  EXPECT_EQ(Conversion::SIntToStr(INT16_MAX), "32767");
}

TEST(Conversion, StrToBoolKnowsFourWords) {
  for (const char* yes : {"TRUE", "true", "YES", "yes"})
    EXPECT_TRUE(Conversion::StrToBool(yes)) << yes;
  // Case and surrounding blanks count, so near misses such as "True" and " true" are false.
  for (const char* no : {"True", "Yes", "1", "", " true", "true ", "on", "FALSE"})
    EXPECT_FALSE(Conversion::StrToBool(no)) << no;
}

}  // namespace

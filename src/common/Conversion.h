// Conversion: decimal text to and from numbers, and the configuration's truth
// words. Static and stateless; safe from any thread.
// Reading follows an input stream: leading blanks skipped, a sign allowed,
// reading stops at the first character that cannot belong to the number;
// no number gives 0, a number out of range gives the type's nearest limit.
#ifndef TARVINO_COMMON_CONVERSION_H_
#define TARVINO_COMMON_CONVERSION_H_

#include <cstdint>
#include <string>
#include <string_view>

class Conversion {
 public:
  // The number at the start of the text in the range of T (16-, 32- or
  // 64-bit integers, float, double): read as above, and clamped, so a
  // peer's oversized or negative number can never wrap into another value:
  // below an unsigned type's range gives 0; a float accepts any decimal
  // notation, NaN gives 0, beyond the type's range the nearest finite limit.
  // Both readers of member answers read every number through it.
  template <class T>
  static T ToNumber(std::string_view text);

  static int StrToInt(std::string text);
  static unsigned int StrToUInt(std::string text);
  static std::string IntToStr(int value);
  static std::string SIntToStr(int16_t value);
  // True for exactly "TRUE", "true", "YES" and "yes".
  static bool StrToBool(std::string text);
};

#endif  // TARVINO_COMMON_CONVERSION_H_

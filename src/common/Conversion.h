// Conversion: decimal text to and from numbers, and the configuration's truth
// words. Static and stateless; safe from any thread.
// Reading follows an input stream: leading blanks skipped, a sign allowed,
// reading stops at the first character that cannot belong to the number;
// no number gives 0, a number out of range gives the type's nearest limit.
#ifndef TARVINO_COMMON_CONVERSION_H_
#define TARVINO_COMMON_CONVERSION_H_

#include <cstdint>
#include <string>

class Conversion {
 public:
  static int StrToInt(std::string text);
  static unsigned int StrToUInt(std::string text);
  static std::string IntToStr(int value);
  static std::string SIntToStr(int16_t value);
  // True for exactly "TRUE", "true", "YES" and "yes".
  static bool StrToBool(std::string text);
};

#endif  // TARVINO_COMMON_CONVERSION_H_

#include "common/Conversion.h"

#include <sstream>

namespace {

template <typename T>
T ReadNumber(const std::string& text) {
  std::istringstream in(text);
  T value = 0;  // a failed read leaves 0, or the limit when out of range
  in >> value;
  return value;
}

}  // namespace

int Conversion::StrToInt(std::string text) { return ReadNumber<int>(text); }

unsigned int Conversion::StrToUInt(std::string text) {
  return ReadNumber<unsigned int>(text);
}

std::string Conversion::IntToStr(int value) { return std::to_string(value); }

std::string Conversion::SIntToStr(int16_t value) { return std::to_string(value); }

bool Conversion::StrToBool(std::string text) {
  return text == "TRUE" || text == "true" || text == "YES" || text == "yes";
}

/*
 * Converts between text and numbers or truth values without reporting errors. ToNumber picks the
 * integer or the floating reader by type at compile time; both skip leading blanks, ignore what
 * follows the number, give 0 where there is none and pull a value beyond the target type to a
 * limit. StrToInt goes through ToNumber, but StrToUInt reads through a stream and so treats
 * negative numbers differently.
 */
#include "common/Conversion.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <type_traits>

namespace {

// An unsigned number read as a stream reads it: a negative one wraps, as
// the configuration's readers have always taken it.
unsigned int StreamUInt(const std::string& text) {
  // The text -1 comes out as 4294967295, where ToNumber<uint32_t> gives 0.
  std::istringstream in(text);
  unsigned int value = 0;  // a failed read leaves 0, or the limit
  in >> value;
  return value;
}

std::string_view SkipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  return text.substr(i);
}

template <class T>
T ClampedInteger(std::string_view text) {
  text = SkipBlanks(text);
  bool negative = false;
  // from_chars takes no sign for an unsigned type, so the sign is read here and applied at the
  // end.
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  uint64_t magnitude = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (end == text.data()) return 0;
  const bool huge = ec != std::errc();
  constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<T>::max());
  if (negative) {
    if constexpr (std::is_unsigned_v<T>) {
      return 0;
    } else {
      // The negative side reaches one further: for int16_t, -32768 has the magnitude 32768, which
      // is kMax + 1, and passes, while -32769 is pulled to -32768.
      if (huge || magnitude > kMax + 1) return std::numeric_limits<T>::min();
      return static_cast<T>(-static_cast<int64_t>(magnitude));
    }
  }
  if (huge || magnitude > kMax) return std::numeric_limits<T>::max();
  return static_cast<T>(magnitude);
}

template <class T>
T ClampedFloat(std::string_view text) {
  text = SkipBlanks(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(),
                                         value, std::chars_format::general);
  if (end == text.data()) return 0;
  constexpr double kMax = std::numeric_limits<T>::max();
  if (ec == std::errc::result_out_of_range) {
    // Too small for a double reads as 0; too large as the nearest limit.
    const std::string_view number(text.data(),
                                  static_cast<std::size_t>(end - text.data()));
    // value is still 0 after a range error, so the text must decide: 1e-400 gives 0, -1e400 gives
    // the lowest finite value.
    const std::size_t e = number.find_first_of("eE");
    if (e != std::string_view::npos && e + 1 < number.size() &&
        number[e + 1] == '-')
      return 0;
    return static_cast<T>(number[0] == '-' ? -kMax : kMax);
  }
  // from_chars accepts nan and inf. Comparisons with nan are false, so the limit tests below would
  // let it through; inf is caught by them.
  if (std::isnan(value)) return 0;
  if (value > kMax) return static_cast<T>(kMax);
  if (value < -kMax) return static_cast<T>(-kMax);
  return static_cast<T>(value);
}

}  // namespace

template <class T>
T Conversion::ToNumber(std::string_view text) {
  if constexpr (std::is_floating_point_v<T>) {
    return ClampedFloat<T>(text);
  } else {
    return ClampedInteger<T>(text);
  }
}

// The template's body is visible only here, so a further type needs its own line in this list.
template int16_t Conversion::ToNumber<int16_t>(std::string_view);
template int32_t Conversion::ToNumber<int32_t>(std::string_view);
template int64_t Conversion::ToNumber<int64_t>(std::string_view);
template uint32_t Conversion::ToNumber<uint32_t>(std::string_view);
template uint64_t Conversion::ToNumber<uint64_t>(std::string_view);
template float Conversion::ToNumber<float>(std::string_view);
template double Conversion::ToNumber<double>(std::string_view);

int Conversion::StrToInt(std::string text) { return ToNumber<int32_t>(text); }

unsigned int Conversion::StrToUInt(std::string text) {
  return StreamUInt(text);
}

std::string Conversion::IntToStr(int value) { return std::to_string(value); }

std::string Conversion::SIntToStr(int16_t value) { return std::to_string(value); }

// Exact and case-sensitive: True, 1, or yes with a blank after it all give false.
bool Conversion::StrToBool(std::string text) {
  return text == "TRUE" || text == "true" || text == "YES" || text == "yes";
}

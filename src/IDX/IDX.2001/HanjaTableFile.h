// Line reader shared by the two Hanja table loaders: reads a whole text
// file and hands its lines (newline included) to a callback, which returns
// false to stop. Lines longer than kHanjaTableMaxLine bytes are skipped
// whole. Returns false when the file cannot be opened. Also parses the
// "U+" hexadecimal code points both files are written in.
#ifndef TARVINO_IDX_HANJATABLEFILE_H_
#define TARVINO_IDX_HANJATABLEFILE_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

inline constexpr std::size_t kHanjaTableMaxLine = 8191;

bool ForEachHanjaTableLine(const char* path,
                           const std::function<bool(std::string_view)>& line);

// "U+" and one or more hexadecimal digits (at most `max_digits`), taken from
// the start of `text`; nothing when the text does not start that way or the
// value is above U+10FFFF. `used` receives the number of bytes read.
std::optional<std::uint32_t> ParseUPlusCode(std::string_view text,
                                            std::size_t max_digits,
                                            std::size_t* used = nullptr);

#endif  // TARVINO_IDX_HANJATABLEFILE_H_

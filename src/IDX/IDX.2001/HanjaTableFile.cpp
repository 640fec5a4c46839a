/*
 * Splits a table's text into lines for the two loaders and parses the code points in them. The
 * lines are views into a string local to ForEachHanjaTableLine, so a callback must copy whatever
 * it keeps.
 */
#include "IDX/IDX.2001/HanjaTableFile.h"

#include <string>

#include "common/FileUtil.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ForEachHanjaTableLine(const char* path,
                           const std::function<bool(std::string_view)>& line) {
  std::string text;
  if (ReadRegularFile(path, text) != 0) return false;
  std::string_view rest(text);
  while (!rest.empty()) {
    const std::size_t nl = rest.find('\n');
    // A last line without a newline is still delivered.
    const std::size_t len = nl == std::string_view::npos ? rest.size() : nl + 1;
    const std::string_view one = rest.substr(0, len);
    rest.remove_prefix(len);
    if (one.size() > kHanjaTableMaxLine) continue;
    if (!line(one)) break;
  }
  return true;
}

std::optional<std::uint32_t> ParseUPlusCode(std::string_view text,
                                            std::size_t max_digits,
                                            std::size_t* used) {
  if (text.size() < 3 || text[0] != 'U' || text[1] != '+') return std::nullopt;
  std::uint32_t value = 0;
  std::size_t i = 2;
  // Stops at the first other character or at the digit limit: "U+4E00 " gives 0x4E00 with 6 bytes
  // used.
  while (i < text.size() && i - 2 < max_digits && HexDigit(text[i]) >= 0) {
    value = value << 4 | static_cast<std::uint32_t>(HexDigit(text[i]));
    ++i;
  }
  if (i == 2 || value > 0x10FFFF) return std::nullopt;
  if (used != nullptr) *used = i;
  return value;
}

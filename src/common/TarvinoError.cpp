/*
 * Looks up error texts in the table that TarvinoErrorEntries supplies and prints reports line by
 * line. Each printer builds its text first and hands it to PrintLine, whose std::endl flushes it
 * at once. The two-argument overloads print their headline through the one-argument ones, so a
 * detail follows as a line of its own.
 */
#include "common/TarvinoError.h"

#include <iostream>

#include "common/TarvinoErrorTable.h"

namespace {

void PrintLine(const std::string& line) {
  std::cout << line << std::endl;
}

constexpr int kTitleWidth = 72;

}  // namespace

std::string TarvinoError::GetErrorMsg(const int& code) {
  // Full scan on purpose: a code listed twice answers with its later text.
  std::string_view found;
  for (const TarvinoErrorEntry& entry : TarvinoErrorEntries()) {
    if (entry.code == code) found = entry.message;
  }
  // With no match, found is still the default empty view, which converts to an empty string.
  return std::string(found);
}

void TarvinoError::PrintError(int code) {
  PrintLine("ERROR(" + std::to_string(code) + "): " + GetErrorMsg(code));
}

void TarvinoError::PrintError(int code, const std::string& detail) {
  PrintError(code);
  if (!detail.empty()) PrintLine("   - " + detail);
}

void TarvinoError::PrintError(const std::string& text) {
  PrintLine("ERROR: " + text);
}

void TarvinoError::PrintError(const std::string& text,
                              const std::string& detail) {
  PrintError(text);
  PrintLine("       - " + detail);
}

void TarvinoError::PrintMsg(const std::string& text) { PrintLine(text); }

void TarvinoError::PrintRepeatMsg(const std::string& text, const int& count) {
  std::string line;
  for (int i = 0; i < count; ++i) line += text;
  PrintLine(line);
}

void TarvinoError::PrintTitle(const std::string& title,
                              const std::string& fill) {
  std::string line;
  for (int i = 0; i < 4; ++i) line += fill;
  line += "[ " + title + " ]";
  // With a one-character fill, titles up to 72 bytes give an 80-column line: 10 bytes make 4 + 14
  // + 62. The cast keeps the subtraction signed, so a longer title yields a negative count and no
  // trailing fill.
  const int trailing = kTitleWidth - static_cast<int>(title.size());
  for (int i = 0; i < trailing; ++i) line += fill;
  PrintLine(line);
}

/*
 * Rewrites C strings in place: trims a value and turns its line feeds into blanks, drops the bytes
 * listed in dCode, or lowers ASCII capitals. The write position never passes the read position, so
 * no second buffer is needed.
 */
#include <cstring>

#include "IDX/IDX.2001/IDX_IndexMethods.h"
#include "IDX/IDX.2001/IDX_Options.h"

namespace {

bool TrimmedByte(char c) { return c == ' ' || c == '\n'; }

}  // namespace

int IDX_FilterSecVal(char* SecVal) {
  std::size_t len = std::strlen(SecVal);
  std::size_t start = 0;
  while (start < len && TrimmedByte(SecVal[start])) ++start;
  while (len > start && TrimmedByte(SecVal[len - 1])) --len;
  std::size_t out = 0;
  // For example "\n a\nb \n" becomes "a b"; a value of blanks and line feeds alone becomes empty.
  for (std::size_t i = start; i < len; ++i) {
    const char c = SecVal[i];
    SecVal[out++] = c == '\n' ? ' ' : c;
  }
  SecVal[out] = '\0';
  return 1;
}

int RemoveDCode(char* text) {
  // With no bytes to drop, the text stays untouched and the result is 0.
  if (dCode == nullptr || dCode[0] == '\0') return 0;
  char* out = text;
  for (const char* in = text; *in != '\0'; ++in) {
    if (std::strchr(dCode, *in) == nullptr) *out++ = *in;
  }
  *out = '\0';
  return 1;
}

void strlower(char* text, std::size_t len) {
  for (std::size_t i = 0; i < len; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      ++i;  // and the byte after it
    } else if (c >= 'A' && c <= 'Z') {
      text[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
}

void strlower(char* text) { strlower(text, std::strlen(text)); }

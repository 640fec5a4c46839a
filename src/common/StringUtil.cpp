/*
 * Edits and searches strings byte by byte, with no call depending on an earlier one. Case folding,
 * trimming and attribute replacement change the caller's string in place, while URL encoding
 * builds a new one and splitting appends to the caller's list. Of the int results, only trimming's
 * can differ from 0.
 */
#include "common/StringUtil.h"

#include <cctype>
#include <cstring>

int StringUtil::ToLowerCase(std::string& text) {
  // The cast keeps bytes from 0x80 up from reaching tolower as negative values, for which its
  // behaviour is undefined.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return 0;
}

int StringUtil::ToUpperCase(std::string& text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return 0;
}

int StringUtil::TrimString(std::string& text, const std::string& set) {
  size_t first = text.find_first_not_of(set);
  if (first == std::string::npos) {
    text.clear();
    return -1;
  }
  size_t last = text.find_last_not_of(set);
  text = text.substr(first, last - first + 1);
  return 0;
}

bool StringUtil::HaveString(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool StringUtil::StartWith(const std::string& text, const std::string& part) {
  return text.find(part) == 0;
}

bool StringUtil::EndWith(const std::string& text, const std::string& part) {
  // Without this test the subtraction below could wrap: sizes 1 and 2 give npos, which equals a
  // failed find and would report a match.
  if (part.size() > text.size()) return false;
  return text.find(part) == text.size() - part.size();
}

std::string StringUtil::URLencode(const char* text) {
  // Needs a non-null, NUL-terminated text.
  return URLencode(std::string(text));
}

std::string StringUtil::URLencode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Worst case: every byte becomes three characters.
  out.reserve(text.size() * 3);
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    bool keep = (c >= '-' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' ||
                (c >= 'a' && c <= 'z');  // "-./" and the digits lie together
    if (keep) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

int StringUtil::SplitString(const std::string& text, const std::string& delimiters,
                            std::vector<std::string>& pieces) {
  size_t pos = text.find_first_not_of(delimiters);
  while (pos != std::string::npos) {
    size_t end = text.find_first_of(delimiters, pos);
    pieces.push_back(text.substr(pos, end == std::string::npos ? end : end - pos));
    // After the last piece end is npos, so this search also gives npos and the loop stops; ",a,,b"
    // yields "a" and "b".
    pos = text.find_first_not_of(delimiters, end);
  }
  return 0;
}

int StringUtil::ReplaceValue(std::string& text, const std::string& element,
                             const std::string& attribute, const std::string& value) {
  if (element.empty() || attribute.empty() || value.empty()) return 0;
  size_t tag = text.find("<" + element);
  if (tag == std::string::npos) return 0;
  size_t attr = text.find(" " + attribute, tag);
  size_t close = text.find('>', tag);
  if (attr == std::string::npos || close == std::string::npos || attr > close) return 0;
  size_t open_quote = text.find_first_of("\"'", attr + 1 + attribute.size());
  if (open_quote == std::string::npos || open_quote > close) return 0;
  size_t close_quote = text.find_first_of("\"'", open_quote + 1);
  if (close_quote == std::string::npos || close_quote > close) return 0;
  // Both quotes stay: in <a b="xy"> they sit at 5 and 8, so two characters from 6 are replaced.
  text.replace(open_quote + 1, close_quote - open_quote - 1, value);
  return 0;
}

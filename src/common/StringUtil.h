// StringUtil: small text jobs on byte strings (case folding, trimming,
// searching, splitting, URL encoding, replacing an XML attribute's value).
// Static and stateless; case folding follows the C locale's tolower/toupper
// per byte. Safe from any thread.
#ifndef TARVINO_COMMON_STRINGUTIL_H_
#define TARVINO_COMMON_STRINGUTIL_H_

#include <string>
#include <vector>

class StringUtil {
 public:
  static int ToLowerCase(std::string& text);
  static int ToUpperCase(std::string& text);
  // Strips leading and trailing characters of `set`; 0, or -1 when nothing
  // is left (the text is then empty).
  static int TrimString(std::string& text, const std::string& set);

  static bool HaveString(const std::string& text, const std::string& part);
  static bool StartWith(const std::string& text, const std::string& part);
  // Looks only at the first occurrence of the part: "abab" does not end
  // with "ab" by this rule.
  static bool EndWith(const std::string& text, const std::string& part);

  // "-./0-9A-Z_a-z" kept, every other byte as "%XX".
  static std::string URLencode(const char* text);
  static std::string URLencode(const std::string& text);

  // Appends every maximal run of non-delimiters; the list is not cleared.
  static int SplitString(const std::string& text, const std::string& delimiters,
                         std::vector<std::string>& pieces);

  // Replaces the quoted value of `attribute` in the first `element` tag;
  // leaves the text alone when any argument is empty or the tag does not
  // hold the attribute. Returns 0.
  static int ReplaceValue(std::string& text, const std::string& element,
                          const std::string& attribute, const std::string& value);
};

#endif  // TARVINO_COMMON_STRINGUTIL_H_

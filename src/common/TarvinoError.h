// TarvinoError: the product's catalogue of negative error codes and their
// English texts, plus line printers for error reports. All members are
// static and only read constant data, so they may be used from any thread
// and after fork. Printers write to standard output and flush each line.
#ifndef TARVINO_COMMON_TARVINOERROR_H_
#define TARVINO_COMMON_TARVINOERROR_H_

#include <string>

class TarvinoError {
 public:
  TarvinoError() = delete;

  // The catalogue text for `code`; the empty text when the code has none.
  // Where a code has several entries, the last one wins.
  static std::string GetErrorMsg(const int& code);

  // "ERROR(<code>): <text>"
  static void PrintError(int code);
  // As above, then "   - <detail>" when the detail is not empty.
  static void PrintError(int code, const std::string& detail);
  // "ERROR: <text>"
  static void PrintError(const std::string& text);
  // "ERROR: <text>" then "       - <detail>", even for an empty detail.
  static void PrintError(const std::string& text, const std::string& detail);

  static void PrintMsg(const std::string& text);
  // `text` `count` times on one line; count <= 0 prints an empty line.
  static void PrintRepeatMsg(const std::string& text, const int& count);
  // fill x4, "[ ", title, " ]", fill x(72 - title length) when positive.
  static void PrintTitle(const std::string& title, const std::string& fill);
};

#endif  // TARVINO_COMMON_TARVINOERROR_H_

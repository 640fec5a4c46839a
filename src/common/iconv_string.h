// Whole-string conversion that fails instead of substituting: any invalid
// sequence gives -1 with errno set (an incomplete one at the very end only
// ends the input). Source names "autodetect_utf8", "autodetect_jp" and
// "autodetect_kr" try a list of encodings in turn. Thread- and fork-safe.
#ifndef TARVINO_COMMON_ICONV_STRING_H_
#define TARVINO_COMMON_ICONV_STRING_H_

#include <cstddef>
#include <string>

// Converts [start, end) from `from` to `to`. On success returns 0, stores the
// byte count through `length` and the bytes in `*result` (each when given).
// On failure returns -1 with errno set; `*result` is then left unchanged.
int iconv_string(const char* to, const char* from, const char* start,
                 const char* end, std::string* result, size_t* length);

// The whole input through iconv_string; on failure prints the system error
// with the prefix "iconv_string" and returns -1, the output unchanged.
int IconvString2(const std::string& input, const std::string& from,
                 std::string& output, const std::string& to);

#endif  // TARVINO_COMMON_ICONV_STRING_H_

// Character-set conversion over iconv, with the fixed EUC-KR/UTF-8 wrappers.
// A byte that cannot be converted (invalid or incomplete sequence) becomes one
// "?" and conversion goes on; an unknown encoding pair gives 1 (wrappers: 0,
// output untouched). Each call opens its own descriptor: thread- and fork-safe.
#ifndef TARVINO_COMMON_ICONVSTRING_H_
#define TARVINO_COMMON_ICONVSTRING_H_

#include <string>

// 0 after a conversion, 1 when the pair cannot be opened (a message goes to
// standard error and the output is not touched). The output ends at the
// first NUL of the converted text, except for a UCS-2 target, whose text
// holds NULs of its own.
int IconvString(const std::string& from, const std::string& to,
                const std::string& input, std::string& output);

// Fixed pairs; all return 0 whatever the conversion gave.
int EUCKR_TO_UTF8(const std::string& input, std::string& output);
int UTF8_TO_EUCKR(const std::string& input, std::string& output);
int UTF8_TO_UCS2(const std::string& input, std::string& output);
int UCS2_TO_UTF8(const std::string& input, std::string& output);

// The converted text, empty when the pair cannot be opened.
std::string EUCONVCODE(const std::string& input);  // EUC-KR -> UTF-8
std::string UECONVCODE(const std::string& input);  // UTF-8 -> EUC-KR

// Print the converted text and a newline on standard output.
void EUPRINT(const std::string& input);  // EUC-KR -> UTF-8
void UEPRINT(const std::string& input);  // UTF-8 -> EUC-KR

#endif  // TARVINO_COMMON_ICONVSTRING_H_

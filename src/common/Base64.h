// Base64 of the standard alphabet ("+", "/", "=" padding), one line, no breaks.
// Decoding never fails: it stops at the first character outside the alphabet
// (padding, NUL, line break, blank) and ignores the rest. No state: safe from
// any thread and after fork.
#ifndef TARVINO_COMMON_BASE64_H_
#define TARVINO_COMMON_BASE64_H_

#include <cstddef>
#include <string>

// Encoded length of n bytes plus the terminating NUL.
size_t ap_base64encode_len(size_t n);
// Writes the encoding of n bytes and a NUL into dst (ap_base64encode_len(n)
// bytes of room); returns the characters written before the NUL.
size_t ap_base64encode_binary(char* dst, const unsigned char* src, size_t n);
size_t ap_base64encode(char* dst, const char* src, size_t n);

// Room for decoding the NUL-terminated text: decoded bytes plus a NUL.
size_t ap_base64decode_len(const char* encoded);
// Decodes the NUL-terminated text into dst; returns the bytes written.
size_t ap_base64decode_binary(unsigned char* dst, const char* encoded);
// As above, then writes a NUL after the decoded bytes.
size_t ap_base64decode(char* dst, const char* encoded);

// Binary-safe string forms. Encoding returns the encoded length plus one
// (what ap_base64encode_len gives); decoding returns the decoded byte count.
size_t ap_base64encode_string(std::string& out, const std::string& in);
size_t ap_base64decode_string(std::string& out, const std::string& in);

#endif  // TARVINO_COMMON_BASE64_H_

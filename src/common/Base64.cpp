#include "common/Base64.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two output characters per 12 input bits, so a three-byte group costs two
// lookups instead of four.
struct PairTable {
  std::array<char, 2 * 4096> chars{};
  constexpr PairTable() {
    for (int v = 0; v < 4096; ++v) {
      chars[2 * v] = kAlphabet[v >> 6];
      chars[2 * v + 1] = kAlphabet[v & 63];
    }
  }
};
constexpr PairTable kPairs;

constexpr uint32_t kBad = 0xFF000000u;

// One table per position in a group of four, each holding its character's
// six bits already shifted into place; a character outside the alphabet sets
// the high byte, so one test after OR-ing four lookups finds it.
struct DecodeTables {
  std::array<std::array<uint32_t, 256>, 4> pos{};
  constexpr DecodeTables() {
    for (auto& t : pos) t.fill(kBad);
    for (uint32_t i = 0; i < 64; ++i) {
      auto c = static_cast<unsigned char>(kAlphabet[i]);
      pos[0][c] = i << 18;
      pos[1][c] = i << 12;
      pos[2][c] = i << 6;
      pos[3][c] = i;
    }
  }
};
constexpr DecodeTables kDec;

inline bool InAlphabet(unsigned char c) { return kDec.pos[3][c] != kBad; }

// Decodes at most len characters, stopping at the first one outside the
// alphabet; returns the bytes written.
size_t Decode(unsigned char* dst, const unsigned char* src, size_t len) {
  unsigned char* out = dst;
  size_t i = 0;
  for (; i + 4 <= len; i += 4) {
    uint32_t v = kDec.pos[0][src[i]] | kDec.pos[1][src[i + 1]] |
                 kDec.pos[2][src[i + 2]] | kDec.pos[3][src[i + 3]];
    if (v & kBad) break;
    out[0] = static_cast<unsigned char>(v >> 16);
    out[1] = static_cast<unsigned char>(v >> 8);
    out[2] = static_cast<unsigned char>(v);
    out += 3;
  }
  // What is left: fewer than four characters, or the group that holds the
  // first character outside the alphabet. Either way k < 4 here.
  size_t k = 0;
  while (i + k < len && k < 4 && InAlphabet(src[i + k])) ++k;
  const unsigned char* s = src + i;
  if (k >= 2)
    *out++ = static_cast<unsigned char>((kDec.pos[3][s[0]] << 2) |
                                        (kDec.pos[3][s[1]] >> 4));
  if (k >= 3)
    *out++ = static_cast<unsigned char>((kDec.pos[3][s[1]] << 4) |
                                        (kDec.pos[3][s[2]] >> 2));
  return static_cast<size_t>(out - dst);
}

}  // namespace

size_t ap_base64encode_len(size_t n) { return (n + 2) / 3 * 4 + 1; }

size_t ap_base64encode_binary(char* dst, const unsigned char* src, size_t n) {
  char* out = dst;
  size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    uint32_t v = (uint32_t{src[i]} << 16) | (uint32_t{src[i + 1]} << 8) |
                 src[i + 2];
    std::memcpy(out, &kPairs.chars[2 * (v >> 12)], 2);
    std::memcpy(out + 2, &kPairs.chars[2 * (v & 0xFFF)], 2);
    out += 4;
  }
  if (n - i == 1) {
    *out++ = kAlphabet[src[i] >> 2];
    *out++ = kAlphabet[(src[i] & 0x03) << 4];
    *out++ = '=';
    *out++ = '=';
  } else if (n - i == 2) {
    *out++ = kAlphabet[src[i] >> 2];
    *out++ = kAlphabet[((src[i] & 0x03) << 4) | (src[i + 1] >> 4)];
    *out++ = kAlphabet[(src[i + 1] & 0x0F) << 2];
    *out++ = '=';
  }
  *out = '\0';
  return static_cast<size_t>(out - dst);
}

size_t ap_base64encode(char* dst, const char* src, size_t n) {
  return ap_base64encode_binary(dst, reinterpret_cast<const unsigned char*>(src), n);
}

size_t ap_base64decode_len(const char* encoded) {
  const auto* s = reinterpret_cast<const unsigned char*>(encoded);
  size_t k = 0;
  while (InAlphabet(s[k])) ++k;
  return (k + 3) / 4 * 3 + 1;
}

size_t ap_base64decode_binary(unsigned char* dst, const char* encoded) {
  return Decode(dst, reinterpret_cast<const unsigned char*>(encoded),
                std::strlen(encoded));
}

size_t ap_base64decode(char* dst, const char* encoded) {
  size_t n = ap_base64decode_binary(reinterpret_cast<unsigned char*>(dst), encoded);
  dst[n] = '\0';
  return n;
}

size_t ap_base64encode_string(std::string& out, const std::string& in) {
  size_t len = ap_base64encode_len(in.size());
  out.resize(len);  // room for the NUL the encoder writes
  size_t n = ap_base64encode_binary(
      out.data(), reinterpret_cast<const unsigned char*>(in.data()), in.size());
  out.resize(n);
  return len;
}

size_t ap_base64decode_string(std::string& out, const std::string& in) {
  // The decoder stops at the first NUL anyway, since NUL is not in the
  // alphabet; taking the whole size keeps that rule in one place.
  out.resize((in.size() + 3) / 4 * 3);
  size_t n = Decode(reinterpret_cast<unsigned char*>(out.data()),
                    reinterpret_cast<const unsigned char*>(in.data()), in.size());
  out.resize(n);
  return n;
}

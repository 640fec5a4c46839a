// Little-endian byte writers and readers for the store's records. The readers
// take a pointer to at least 2 or 4 readable bytes; the caller checks sizes.
// Pure functions, thread-safe.
#ifndef TARVINO_DSERVER_SET_BYTES_H_
#define TARVINO_DSERVER_SET_BYTES_H_

#include <cstdint>
#include <limits>
#include <string>

inline void PutLe16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

inline void PutLe32(std::string& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<char>((v >> shift) & 0xff));
}

inline uint16_t GetLe16(const unsigned char* b) {
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

inline uint32_t GetLe32(const unsigned char* b) {
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
}

#endif  // TARVINO_DSERVER_SET_BYTES_H_

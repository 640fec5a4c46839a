// Little-endian writers and readers for every persisted or shared record
// (stored result entries, dictionary files, __db.stat): the bytes are written
// one by one, whatever the host. Readers and in-place writers take a pointer
// to at least 2 or 4 bytes; the caller checks sizes. Pure, thread-safe.
#ifndef TARVINO_COMMON_LITTLEENDIAN_H_
#define TARVINO_COMMON_LITTLEENDIAN_H_

#include <cstdint>
#include <string>

inline uint16_t GetLe16(const unsigned char* b) {
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

inline uint32_t GetLe32(const unsigned char* b) {
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
}

inline void PutLe16(unsigned char* b, uint16_t v) {
  b[0] = static_cast<unsigned char>(v);
  b[1] = static_cast<unsigned char>(v >> 8);
}

inline void PutLe32(unsigned char* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Appending forms, for records built up in a string.
inline void PutLe16(std::string& out, uint16_t v) {
  unsigned char b[2];
  PutLe16(b, v);
  out.append(reinterpret_cast<const char*>(b), sizeof b);
}

inline void PutLe32(std::string& out, uint32_t v) {
  unsigned char b[4];
  PutLe32(b, v);
  out.append(reinterpret_cast<const char*>(b), sizeof b);
}

#endif  // TARVINO_COMMON_LITTLEENDIAN_H_

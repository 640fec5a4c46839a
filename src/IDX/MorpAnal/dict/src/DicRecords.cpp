#include "DicRecords.h"

uint32_t GetLE32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t GetLE16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void PutLE32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

void PutLE16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

DIC_HEADER DecodeDicHeader(const unsigned char* p) {
  return {GetLE32(p), GetLE32(p + 4), GetLE32(p + 8)};
}

void EncodeDicHeader(const DIC_HEADER& h, unsigned char* p) {
  PutLE32(p, h.size);
  PutLE32(p + 4, h.start);
  PutLE32(p + 8, h.items);
}

DIC_NODE DecodeDicNode(const unsigned char* p) {
  uint32_t bits = GetLE32(p);
  DIC_NODE n;
  n.next = bits & kDicNextMax;
  n.info = static_cast<uint16_t>((bits >> 20) & kDicInfoMax);
  n.jong = (bits >> 30) & 1;
  n.brk = (bits >> 31) & 1;
  n.han = GetLE16(p + 4);
  return n;
}

void EncodeDicNode(const DIC_NODE& n, unsigned char* p) {
  uint32_t bits = (n.next & kDicNextMax) |
                  static_cast<uint32_t>(n.info & kDicInfoMax) << 20 |
                  static_cast<uint32_t>(n.jong) << 30 |
                  static_cast<uint32_t>(n.brk) << 31;
  PutLE32(p, bits);
  PutLE16(p + 4, n.han);
  PutLE16(p + 6, 0);
}

TAILDIC_NODE DecodeTailNode(const unsigned char* p) {
  uint32_t bits = GetLE32(p);
  TAILDIC_NODE n;
  n.next = bits & kTailNextMax;
  n.brk = (bits >> 31) & 1;
  n.InfoStart = GetLE32(p + 4);
  n.InfoLen = p[8];
  n.han = GetLE16(p + 10);
  return n;
}

void EncodeTailNode(const TAILDIC_NODE& n, unsigned char* p) {
  PutLE32(p, (n.next & kTailNextMax) | static_cast<uint32_t>(n.brk) << 31);
  PutLE32(p + 4, n.InfoStart);
  p[8] = n.InfoLen;
  p[9] = 0;
  PutLE16(p + 10, n.han);
}

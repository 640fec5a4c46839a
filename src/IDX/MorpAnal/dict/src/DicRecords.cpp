/*
 * Moves each record to and from its bytes field by field, so struct padding never reaches a file.
 * An Encode and its Decode must keep the same offsets, masks and shifts.
 */
#include "IDX/MorpAnal/dict/src/DicRecords.h"

DIC_HEADER DecodeDicHeader(const unsigned char* p) {
  return {GetLe32(p), GetLe32(p + 4), GetLe32(p + 8)};
}

void EncodeDicHeader(const DIC_HEADER& h, unsigned char* p) {
  PutLe32(p, h.size);
  PutLe32(p + 4, h.start);
  PutLe32(p + 8, h.items);
}

DIC_NODE DecodeDicNode(const unsigned char* p) {
  uint32_t bits = GetLe32(p);
  DIC_NODE n;
  // For bits 0x80500003 this gives next 3, info 5, jong false and brk true.
  n.next = bits & kDicNextMax;
  n.info = static_cast<uint16_t>((bits >> 20) & kDicInfoMax);
  n.jong = (bits >> 30) & 1;
  n.brk = (bits >> 31) & 1;
  n.han = GetLe16(p + 4);
  return n;
}

void EncodeDicNode(const DIC_NODE& n, unsigned char* p) {
  // Without the masks an oversized next would spill into info; 1 << 20 is stored as 0.
  uint32_t bits = (n.next & kDicNextMax) |
                  static_cast<uint32_t>(n.info & kDicInfoMax) << 20 |
                  static_cast<uint32_t>(n.jong) << 30 |
                  static_cast<uint32_t>(n.brk) << 31;
  PutLe32(p, bits);
  PutLe16(p + 4, n.han);
  PutLe16(p + 6, 0);
}

TAILDIC_NODE DecodeTailNode(const unsigned char* p) {
  uint32_t bits = GetLe32(p);
  TAILDIC_NODE n;
  n.next = bits & kTailNextMax;
  n.brk = (bits >> 31) & 1;
  n.InfoStart = GetLe32(p + 4);
  n.InfoLen = p[8];
  n.han = GetLe16(p + 10);
  return n;
}

void EncodeTailNode(const TAILDIC_NODE& n, unsigned char* p) {
  PutLe32(p, (n.next & kTailNextMax) | static_cast<uint32_t>(n.brk) << 31);
  PutLe32(p + 4, n.InfoStart);
  p[8] = n.InfoLen;
  // Byte 9 is padding that decoding skips; zeroing it keeps equal nodes byte-identical.
  p[9] = 0;
  PutLe16(p + 10, n.han);
}

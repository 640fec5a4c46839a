// The records of the analyser's dictionary files and segments: DIC_HEADER,
// DIC_NODE, TAILDIC_NODE (CNDIC_NODE has the same layout), each with one
// little-endian codec that reads and writes its bytes one by one; docs/
// dictionary-layout.md gives offsets and widths. Pure functions, any thread.
#ifndef TARVINO_IDX_DICRECORDS_H_
#define TARVINO_IDX_DICRECORDS_H_

#include <cstddef>
#include <cstdint>

#include "common/LittleEndian.h"

// One bucket per first character: 51 jamo, 2,350 syllables, 26 letters,
// 10 digits.
constexpr int kDicBuckets = 2437;
constexpr std::size_t kDicHeaderBytes = 12;
constexpr std::size_t kDicHeaderArrayBytes = kDicBuckets * kDicHeaderBytes;
constexpr std::size_t kDicNodeBytes = 8;
constexpr std::size_t kTailNodeBytes = 12;
static_assert(kDicHeaderArrayBytes == 29244);

struct DIC_HEADER {
  uint32_t size = 0;   // bytes of the bucket's nodes, 0 = empty bucket
  uint32_t start = 0;  // file offset of the first node
  uint32_t items = 0;  // number of nodes
};

// Main, particle, ending, auxiliary and user dictionaries.
struct DIC_NODE {
  uint32_t next = 0;  // 20 bits: distance to the child group, 0 = none
  uint16_t info = 0;  // 10 bits: word-class code of a word ending here
  bool jong = false;
  bool brk = false;   // last node of its sibling group
  uint16_t han = 0;   // Johab unit; 0 on continuation nodes
};

// Tail and compound-noun dictionaries.
struct TAILDIC_NODE {
  uint32_t next = 0;       // 31 bits
  bool brk = false;
  uint32_t InfoStart = 0;  // byte offset of the content in the .CON text
  uint8_t InfoLen = 0;     // content bytes
  uint16_t han = 0;
};
using CNDIC_NODE = TAILDIC_NODE;

constexpr uint32_t kDicNextMax = (1u << 20) - 1;
constexpr uint16_t kDicInfoMax = (1u << 10) - 1;
constexpr uint32_t kTailNextMax = (1u << 31) - 1;

DIC_HEADER DecodeDicHeader(const unsigned char* p);
void EncodeDicHeader(const DIC_HEADER& h, unsigned char* p);
DIC_NODE DecodeDicNode(const unsigned char* p);
// Fields beyond their widths are cut to them.
void EncodeDicNode(const DIC_NODE& n, unsigned char* p);
TAILDIC_NODE DecodeTailNode(const unsigned char* p);
void EncodeTailNode(const TAILDIC_NODE& n, unsigned char* p);

// Node i of a bucket whose first node is at root.
inline DIC_NODE DicNodeAt(const unsigned char* root, uint32_t i) {
  return DecodeDicNode(root + static_cast<std::size_t>(i) * kDicNodeBytes);
}
inline TAILDIC_NODE TailNodeAt(const unsigned char* root, uint32_t i) {
  return DecodeTailNode(root + static_cast<std::size_t>(i) * kTailNodeBytes);
}

#endif  // TARVINO_IDX_DICRECORDS_H_

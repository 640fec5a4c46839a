// A read-only view of one bucket of an encoded dictionary trie (DicRecords.h):
// the sibling scan and the step to a child group that every search shares.
// Reads only the node bytes it needs and never leaves the bucket: positions
// stay below items, a link past them ends the walk. Any thread.
#ifndef TARVINO_IDX_TRIEBUCKET_H_
#define TARVINO_IDX_TRIEBUCKET_H_

#include <cstddef>
#include <cstdint>

#include "IDX/MorpAnal/dict/src/DicStore.h"

template <std::size_t kNodeBytes, std::size_t kHanOffset, std::uint32_t kNextMask>
struct TrieBucket {
  const unsigned char* root = nullptr;
  std::uint32_t items = 0;

  TrieBucket() = default;
  TrieBucket(const DicHeaderArray& header, const DicRootArray& roots, int b) {
    if (b < 0 || b >= kDicBuckets || roots[b] == nullptr) return;
    root = roots[b];
    items = header[b].items;
  }

  bool empty() const { return items == 0; }
  const unsigned char* at(std::uint32_t i) const {
    return root + static_cast<std::size_t>(i) * kNodeBytes;
  }
  std::uint16_t han(std::uint32_t i) const { return GetLe16(at(i) + kHanOffset); }
  bool brk(std::uint32_t i) const { return (at(i)[3] & 0x80) != 0; }

  // True with p on the node holding unit; false with p one past the node
  // that ended the group (or at items).
  bool Scan(std::uint16_t unit, std::uint32_t& p) const {
    while (p < items) {
      if (han(p) == unit) return true;
      bool last = brk(p);
      ++p;
      if (last) break;
    }
    return false;
  }

  // The first node of node p's child group; false when it has none inside
  // the bucket.
  bool Child(std::uint32_t p, std::uint32_t& group) const {
    std::uint32_t next = GetLe32(at(p)) & kNextMask;
    if (next == 0 || next >= items - p) return false;
    group = p + next;
    return true;
  }
};

using DicBucket = TrieBucket<kDicNodeBytes, 4, kDicNextMax>;
using TailBucket = TrieBucket<kTailNodeBytes, 10, kTailNextMax>;

#endif  // TARVINO_IDX_TRIEBUCKET_H_

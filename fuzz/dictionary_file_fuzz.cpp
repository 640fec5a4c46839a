// libFuzzer target: arbitrary bytes as a dictionary file (.DIC) read the way
// the loaders read one: the header array, its check, then every bucket's
// nodes and their check, as main-dictionary nodes and as tail nodes against
// a text of the input's length. Whatever passes the checks is then walked
// along its child links, which must stay inside the bucket: the walk is what
// the dictionary search does with a loaded bucket.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"
#include "IDX/MorpAnal/dict/src/DicRecords.h"

namespace {

using NodeAt = uint32_t (*)(const unsigned char* root, uint32_t i);

uint32_t DicNext(const unsigned char* root, uint32_t i) {
  return DicNodeAt(root, i).next;
}
uint32_t TailNext(const unsigned char* root, uint32_t i) {
  return TailNodeAt(root, i).next;
}

// Follows every node's child link once; a link outside the bucket would be
// a read past the loaded nodes.
void Walk(const unsigned char* root, uint32_t items, NodeAt next_of) {
  for (uint32_t i = 0; i < items; ++i) {
    const uint32_t next = next_of(root, i);
    if (next != 0 && static_cast<uint64_t>(i) + next >= items) std::abort();
  }
}

void ReadAs(const uint8_t* data, size_t size, std::size_t node_bytes) {
  std::FILE* fp = ::fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (fp == nullptr) return;
  DicHeaderArray header;
  uint32_t total = 0;
  if (ReadCheckedDicHeader(ProcessDictionaries(), fp, header, node_bytes, total) ==
      kDicLoaded) {
    for (const DIC_HEADER& h : header) {
      if (h.size == 0) continue;
      // Read as the loader fills its segment (a bucket cut short by the
      // end of the file is zero-filled).
      std::vector<unsigned char> nodes(h.size);
      if (!ReadBucket(fp, h.start, h.size, nodes.data())) continue;
      if (node_bytes == kTailNodeBytes) {
        if (CheckTailNodes(nodes.data(), h.items, size))
          Walk(nodes.data(), h.items, TailNext);
      } else if (CheckDicNodes(nodes.data(), h.items)) {
        Walk(nodes.data(), h.items, DicNext);
      }
    }
  }
  std::fclose(fp);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  ReadAs(data, size, kDicNodeBytes);
  ReadAs(data, size, kTailNodeBytes);
  return 0;
}

/*
 * Builds the user dictionary in memory from USERDIC.DIC, one trie per first-character bucket, each
 * in a block that grows as words come in. The first token of a line is converted to units and
 * walked down its trie; where the walk leaves the stored words, the remaining units are appended
 * as a chain, and a new sibling is inserted at the end of its group. Links are distances to a
 * later node, so an insertion in the middle must also lengthen the links that cross it.
 */
#include "IDX/MorpAnal/dict/src/UserDic.h"

#include <cstring>
#include <string>

#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"
#include "IDX/MorpAnal/dict/src/DicSearch.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/util-lib/Memory.h"
#include "IDX/MorpAnal/util-lib/UTIL_File.h"

namespace {

// Lines are read in pieces of at most this many bytes.
constexpr std::size_t kLineBytes = 1023;

DIC_NODE Node(const DictionaryStore& s, int b, uint32_t i) {
  return DicNodeAt(s.UserDic_Roots[b], i);
}

void Put(DictionaryStore& s, int b, uint32_t i, const DIC_NODE& n) {
  EncodeDicNode(n, s.UserDic_Roots[b] + static_cast<std::size_t>(i) * kDicNodeBytes);
}

// false when the block cannot grow; it is then as it was.
bool Grow(DictionaryStore& s, int b, uint32_t nodes) {
  // The returned pointer replaces the root, so a node address taken before a Grow must not be used
  // after it.
  void* grown = MemoryAppend(s.UserDic_Roots[b], nodes * kDicNodeBytes);
  if (grown == nullptr) return false;
  NoteDicTableWritten(s, &s.UserDic_Header);
  NoteDicTableWritten(s, &s.UserDic_Roots);
  s.UserDic_Roots[b] = static_cast<unsigned char*>(grown);
  s.UserDic_Header[b].items += nodes;
  s.UserDic_Header[b].size += nodes * static_cast<uint32_t>(kDicNodeBytes);
  return true;
}

// Appends units as a chain of single-node groups, the last carrying code;
// the index of the chain's first node, or -1 when the block cannot grow.
int64_t InsertStrInTrieEnd(DictionaryStore& s, const HANGUL* units, int count,
                           int bucket, int code) {
  // Taken before Grow, which raises items: the old count is the index of the first new node.
  uint32_t first = s.UserDic_Header[bucket].items;
  if (!Grow(s, bucket, static_cast<uint32_t>(count))) return -1;
  for (int k = 0; k < count; ++k) {
    DIC_NODE n;
    n.han = units[k].j_code;
    n.brk = true;
    bool last = k + 1 == count;
    // The child is the very next node, hence a distance of 1; 0 marks the end of the chain.
    n.next = last ? 0 : 1;
    n.info = last ? static_cast<uint16_t>(code) : 0;
    Put(s, bucket, first + k, n);
  }
  return first;
}

// Inserts a node for unit at p, moving the nodes from p on up by one.
bool InsertCharInTrieMiddle(DictionaryStore& s, HANGUL unit, int bucket,
                            uint32_t p) {
  uint32_t items = s.UserDic_Header[bucket].items;
  if (!Grow(s, bucket, 1)) return false;
  unsigned char* at = s.UserDic_Roots[bucket] + p * kDicNodeBytes;
  // items is still the count before growing: with 5 nodes and p at 2, the 3 nodes from 2 on move
  // up. The ranges overlap.
  MemoryMove(at + kDicNodeBytes, at, (items - p) * kDicNodeBytes);
  DIC_NODE n;
  n.han = unit.j_code;
  Put(s, bucket, p, n);
  return true;
}

}  // namespace

// LoadUserDic does not call this, so loading again without it adds to the words already held.
void InitUserDicHeader(DictionaryStore& s) {
  FreeDicBlocks(s, s.UserDic_Header, s.UserDic_Roots);
  ZeroDicHeader(s, s.UserDic_Header);
  s.isDicExist = 0;
}

// Returns 1 when the word is in the trie afterwards, whether new or already there, 0 for arguments
// it refuses and -1 when a block cannot grow.
int UD_InsertWordInTrieDic(DictionaryStore& s, const HANGUL* units, int count,
                           int bucket, int code) {
  if (count <= 0 || bucket < 0 || bucket >= kDicBuckets) return 0;
  // In an empty bucket the chain lands at index 0, where each search begins.
  if (s.UserDic_Header[bucket].items == 0)
    return InsertStrInTrieEnd(s, units, count, bucket, code) < 0 ? -1 : 1;
  uint32_t group = 0;
  for (int i = 0; i < count; ++i) {
    bool last = i + 1 == count;
    uint32_t p = group;
    if (UD_SearchCharInCurrentLevel(s, units[i], bucket, &p) == 0) {
      // The chain is made first: a failure then leaves the trie untouched.
      int64_t chain = 0;
      if (!last) {
        chain = InsertStrInTrieEnd(s, units + i + 1, count - i - 1, bucket,
                                   code);
        if (chain < 0) return -1;
      }
      // p is taken to be one past the group's last node, so the new node becomes the last sibling.
      if (!InsertCharInTrieMiddle(s, units[i], bucket, p)) return -1;
      // Links that jumped over p now land one node short.
      for (uint32_t j = 0; j < p; ++j) {
        DIC_NODE n = Node(s, bucket, j);
        if (n.next != 0 && j + n.next >= p) {
          ++n.next;
          Put(s, bucket, j, n);
        }
      }
      DIC_NODE added = Node(s, bucket, p);
      // The former last sibling gives up its end mark, or scans would stop before the new node.
      if (p > group) {
        DIC_NODE before = Node(s, bucket, p - 1);
        before.brk = false;
        Put(s, bucket, p - 1, before);
      }
      added.brk = true;
      // The chain moved up by one with the insertion. With 4 nodes and p at 2 it was made at 4,
      // now starts at 5, and next becomes 3.
      if (last)
        added.info = static_cast<uint16_t>(code);
      else
        added.next = static_cast<uint32_t>(chain + 1) - p;
      Put(s, bucket, p, added);
      return 1;
    }
    DIC_NODE m = Node(s, bucket, p);
    // A node without children ends a stored word: a longer word hangs its remaining units here,
    // and the same word changes nothing.
    if (m.next == 0) {
      if (!last) {
        int64_t chain =
            InsertStrInTrieEnd(s, units + i + 1, count - i - 1, bucket, code);
        if (chain < 0) return -1;
        m.next = static_cast<uint32_t>(chain) - p;
        Put(s, bucket, p, m);
      }
      return 1;
    }
    if (last) {
      // The word is a prefix of a longer one. It gets its code only if the node has none, so a
      // repeated word keeps its first code.
      if (m.info == 0) {
        m.info = static_cast<uint16_t>(code);
        Put(s, bucket, p, m);
      }
      return 1;
    }
    group = p + m.next;
  }
  return 1;
}

int UD_InsertWord(DictionaryStore& s, const char* word, int code) {
  HANGUL units[kMaxWordUnits];
  int bucket = -1;
  int count = MakeHanBuf(word, units, kMaxWordUnits, &bucket);
  if (count == 0 || bucket < 0) return 0;
  return UD_InsertWordInTrieDic(s, units, count, bucket, code);
}

int LoadUserDic(DictionaryStore& s, const char* dir) {
  DicFile file = OpenDicFile(DicPath(dir, "USERDIC.DIC").c_str());
  if (!file) {
    s.isDicExist = 0;
    return 0;
  }
  char line[kLineBytes + 1];
  while (std::fgets(line, sizeof line, file.get()) != nullptr) {
    char* save = nullptr;
    const char* word = strtok_r(line, " \t\r\n", &save);
    // A blank line gives no token, and a word that does not convert returns 0; both are passed
    // over. Only a failure to grow ends the load, with the words already inserted left in place.
    if (word != nullptr && UD_InsertWord(s, word, kUserWordCode) < 0) return -1;
  }
  s.isDicExist = 1;
  return 1;
}

#include "IDX/MorpAnal/dict/src/UserDic.h"

#include <cstring>
#include <string>

#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"
#include "IDX/MorpAnal/dict/src/DicSearch.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/util-lib/Memory.h"
#include "IDX/MorpAnal/util-lib/UTIL_File.h"

int isDicExist = 0;

namespace {

// Lines are read in pieces of at most this many bytes.
constexpr std::size_t kLineBytes = 1023;

DIC_NODE Node(int b, uint32_t i) { return DicNodeAt(UserDic_Roots[b], i); }

void Put(int b, uint32_t i, const DIC_NODE& n) {
  EncodeDicNode(n, UserDic_Roots[b] + static_cast<std::size_t>(i) * kDicNodeBytes);
}

void Grow(int b, uint32_t nodes) {
  NoteDicTableWritten(&UserDic_Header);
  NoteDicTableWritten(&UserDic_Roots);
  UserDic_Roots[b] = static_cast<unsigned char*>(
      MemoryAppend(UserDic_Roots[b], nodes * kDicNodeBytes));
  UserDic_Header[b].items += nodes;
  UserDic_Header[b].size += nodes * static_cast<uint32_t>(kDicNodeBytes);
}

}  // namespace

void InitUserDicHeader() {
  FreeDicBlocks(UserDic_Header, UserDic_Roots);
  ZeroDicHeader(UserDic_Header);
  isDicExist = 0;
}

uint32_t UD_InsertStrInTrieEnd(const HANGUL* units, int count, int bucket,
                               int code) {
  uint32_t first = UserDic_Header[bucket].items;
  Grow(bucket, static_cast<uint32_t>(count));
  for (int k = 0; k < count; ++k) {
    DIC_NODE n;
    n.han = units[k].j_code;
    n.brk = true;
    bool last = k + 1 == count;
    n.next = last ? 0 : 1;
    n.info = last ? static_cast<uint16_t>(code) : 0;
    Put(bucket, first + k, n);
  }
  return first;
}

void UD_InsertCharInTrieMiddle(HANGUL unit, int bucket, uint32_t p) {
  uint32_t items = UserDic_Header[bucket].items;
  Grow(bucket, 1);
  unsigned char* at = UserDic_Roots[bucket] + p * kDicNodeBytes;
  MemoryMove(at + kDicNodeBytes, at, (items - p) * kDicNodeBytes);
  DIC_NODE n;
  n.han = unit.j_code;
  Put(bucket, p, n);
}

int UD_InsertWordInTrieDic(const HANGUL* units, int count, int bucket,
                           int code) {
  if (count <= 0 || bucket < 0 || bucket >= kDicBuckets) return 0;
  if (UserDic_Header[bucket].items == 0) {
    UD_InsertStrInTrieEnd(units, count, bucket, code);
    return 1;
  }
  uint32_t group = 0;
  for (int i = 0; i < count; ++i) {
    bool last = i + 1 == count;
    uint32_t p = group;
    if (UD_SearchCharInCurrentLevel(units[i], bucket, &p) == 0) {
      UD_InsertCharInTrieMiddle(units[i], bucket, p);
      // Links that jumped over p now land one node short.
      for (uint32_t j = 0; j < p; ++j) {
        DIC_NODE n = Node(bucket, j);
        if (n.next != 0 && j + n.next >= p) {
          ++n.next;
          Put(bucket, j, n);
        }
      }
      DIC_NODE added = Node(bucket, p);
      if (p > group) {
        DIC_NODE before = Node(bucket, p - 1);
        before.brk = false;
        Put(bucket, p - 1, before);
      }
      added.brk = true;
      if (last) {
        added.info = static_cast<uint16_t>(code);
      } else {
        uint32_t chain =
            UD_InsertStrInTrieEnd(units + i + 1, count - i - 1, bucket, code);
        added.next = chain - p;
      }
      Put(bucket, p, added);
      return 1;
    }
    DIC_NODE m = Node(bucket, p);
    if (m.next == 0) {
      if (!last) {
        uint32_t chain =
            UD_InsertStrInTrieEnd(units + i + 1, count - i - 1, bucket, code);
        m.next = chain - p;
        Put(bucket, p, m);
      }
      return 1;
    }
    if (last) {
      if (m.info == 0) {
        m.info = static_cast<uint16_t>(code);
        Put(bucket, p, m);
      }
      return 1;
    }
    group = p + m.next;
  }
  return 1;
}

int UD_InsertWord(const char* word, int code) {
  HANGUL units[kMaxWordUnits];
  int bucket = -1;
  int count = MakeHanBuf(word, units, kMaxWordUnits, &bucket);
  if (count == 0 || bucket < 0) return 0;
  return UD_InsertWordInTrieDic(units, count, bucket, code);
}

int LoadUserDic(const char* dir) {
  DicFile file = OpenDicFile(std::string(dir) + "/USERDIC.DIC");
  if (!file) {
    isDicExist = 0;
    return 0;
  }
  char line[kLineBytes + 1];
  while (std::fgets(line, sizeof line, file.get()) != nullptr) {
    char* save = nullptr;
    const char* word = strtok_r(line, " \t\r\n", &save);
    if (word != nullptr) UD_InsertWord(word, kUserWordCode);
  }
  isDicExist = 1;
  return 1;
}

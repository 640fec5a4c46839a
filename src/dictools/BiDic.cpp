/*
 * Loads the main dictionary, then the three tails, then the compound nouns into global header,
 * root and content tables. A BiDicSet points at the globals of one tail or compound-noun
 * dictionary, so one set of load, zero and clear steps serves all four. The Init functions
 * overwrite pointers without freeing them, so they belong before a first load or after a clear. A
 * failed tail or compound-noun load frees its own group only; the main blocks stay until
 * BiDic_ClearDic.
 */
#include "dictools/BiDic.h"

#include <array>
#include <cstdio>
#include <string>

#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"
#include "IDX/MorpAnal/util-lib/Memory.h"
#include "IDX/MorpAnal/util-lib/UTIL_File.h"

DicHeaderArray Bi_Dic_Header;
DicRootArray Bi_Dic_Roots;
DicHeaderArray BiDic_NTAILDic_Header, BiDic_PTAILDic_Header,
    BiDic_BTAILDic_Header, BiDic_CNDic_Header;
DicRootArray BiDic_NTAILDic_Roots, BiDic_PTAILDic_Roots, BiDic_BTAILDic_Roots,
    BiDic_CNDic_Roots;
unsigned char *BiDic_NTAILDic_Cons, *BiDic_PTAILDic_Cons, *BiDic_BTAILDic_Cons,
    *BiDic_CNDic_Cons;
uint32_t BiDic_NTAILDic_ConsLen, BiDic_PTAILDic_ConsLen,
    BiDic_BTAILDic_ConsLen, BiDic_CNDic_ConsLen;

namespace {

// Spare bytes behind each bucket's nodes, as the store's private blocks have.
constexpr std::size_t kMainSpare = 16;
constexpr std::size_t kTailSpare = 24;

struct BiDicSet {
  const char* base;  // "DICNTAIL": base.DIC and base.CON
  DicHeaderArray* header;
  DicRootArray* roots;
  unsigned char** cons;
  uint32_t* cons_length;
};

const std::array<BiDicSet, 3> kTails = {{
    {"DICNTAIL", &BiDic_NTAILDic_Header, &BiDic_NTAILDic_Roots,
     &BiDic_NTAILDic_Cons, &BiDic_NTAILDic_ConsLen},
    {"DICPTAIL", &BiDic_PTAILDic_Header, &BiDic_PTAILDic_Roots,
     &BiDic_PTAILDic_Cons, &BiDic_PTAILDic_ConsLen},
    {"DICBTAIL", &BiDic_BTAILDic_Header, &BiDic_BTAILDic_Roots,
     &BiDic_BTAILDic_Cons, &BiDic_BTAILDic_ConsLen},
}};
const BiDicSet kCompoundNouns = {"DICCN", &BiDic_CNDic_Header,
                                 &BiDic_CNDic_Roots, &BiDic_CNDic_Cons,
                                 &BiDic_CNDic_ConsLen};

// Takes null roots as well as loaded ones, since empty buckets have no block.
void FreeBlocks(DicRootArray& roots) {
  for (unsigned char*& root : roots) {
    MemoryDestroy(root);
    root = nullptr;
  }
}

void ZeroSet(const BiDicSet& set) {
  set.header->fill(DIC_HEADER{});
  set.roots->fill(nullptr);
  *set.cons = nullptr;
  *set.cons_length = 0;
}

// The header table keeps its values, so after a clear a non-zero bucket size no longer means that
// a block exists.
void ClearSet(const BiDicSet& set) {
  FreeBlocks(*set.roots);
  MemoryDestroy(*set.cons);
  *set.cons = nullptr;
  *set.cons_length = 0;
}

// The header, checked as the shared loaders check it, then every non-empty
// bucket into a block of its own. false on any failure; the caller frees.
bool ReadBuckets(std::FILE* fp, std::size_t node_bytes, std::size_t spare,
                 DicHeaderArray& header, DicRootArray& roots) {
  uint32_t total = 0;
  if (ReadCheckedDicHeader(fp, header, node_bytes, total) != kDicLoaded)
    return false;
  for (int b = 0; b < kDicBuckets; ++b) {
    uint32_t size = header[b].size;
    // An empty bucket's root is not written, so the roots must already be null when loading
    // starts.
    if (size == 0) continue;
    // The root is stored before the read, so a block whose read fails can still be found and freed
    // by the caller. The sum is taken in size_t because a size near the 32-bit limit plus the
    // spare would wrap; a size of 100 gives 116 bytes for the main dictionary and 124 for a tail.
    roots[b] = static_cast<unsigned char*>(
        MemoryCreate(std::size_t{size} + spare, UTIL_EXIT_ON_FAIL));
    if (!ReadBucket(fp, header[b].start, size, roots[b])) return false;
  }
  return true;
}

// base.DIC and base.CON of one tail or compound-noun dictionary.
bool LoadSet(const std::string& dir, const BiDicSet& set) {
  std::string base = dir + "/" + set.base;
  DicFile dic = OpenDicFile(base + ".DIC");
  DicFile con = OpenDicFile(base + ".CON");
  // Both files are opened before anything is read, so a missing content file fails before any
  // bucket is allocated.
  if (!dic || !con) return false;
  if (!ReadBuckets(dic.get(), kTailNodeBytes, kTailSpare, *set.header,
                   *set.roots))
    return false;
  long length = UTIL_FileLength(con.get());
  // A negative length is a failed query. The upper limit leaves room for the extra NUL byte within
  // 32 bits: 4294967294 is the largest length accepted.
  if (length < 0 || length > long{UINT32_MAX} - 1) return false;
  auto size = static_cast<uint32_t>(length);
  // One byte more than the file: the text ends in a NUL of its own.
  *set.cons = static_cast<unsigned char*>(
      MemoryCreate(std::size_t{size} + 1, UTIL_EXIT_ON_FAIL));
  *set.cons_length = size;
  // An empty content file counts as loaded, with a one-byte block and length 0. If the read fails,
  // pointer and length are already set, and the caller's clear resets them.
  return size == 0 ||
         UTIL_FileRead(con.get(), *set.cons, UTIL_READ_ALL, size) == 1;
}

}  // namespace

void BiDic_InitCNDicHeader() { ZeroSet(kCompoundNouns); }

void BiDic_InitDicHeader() {
  Bi_Dic_Header.fill(DIC_HEADER{});
  Bi_Dic_Roots.fill(nullptr);
  BiDic_InitCNDicHeader();
}

void BiDic_InitTAILDicHeader() {
  for (const BiDicSet& tail : kTails) ZeroSet(tail);
}

int BiDic_LoadDictionary(const char* dir) {
  std::string path = std::string(dir) + "/DICMAIN.DIC";
  std::FILE* fp = nullptr;
  // A missing file ends the process here, so fp needs no test, unlike the files of LoadSet.
  UTIL_FileOpen(path.c_str(), UTIL_READ, UTIL_EXIT_ON_FAIL, UTIL_BINARY, &fp);
  DicFile file(fp);
  if (!ReadBuckets(file.get(), kDicNodeBytes, kMainSpare, Bi_Dic_Header,
                   Bi_Dic_Roots)) {
    // The tail tables have not been zeroed in this call yet, so this clear acts on their static
    // zeros or on the blocks of an earlier load.
    BiDic_ClearDic();
    return 0;
  }
  // Gives the tail load the null roots it relies on for empty buckets.
  BiDic_InitTAILDicHeader();
  if (BiDic_LoadTAILDic(dir) == 0) return 0;
  // The compound-noun tables are not zeroed in this function; BiDic_InitDicHeader does that and so
  // has to run before it.
  return BiDic_LoadCNDic(dir);
}

int BiDic_LoadTAILDic(const char* dir) {
  for (const BiDicSet& tail : kTails) {
    if (!LoadSet(dir, tail)) {
      // One failing tail frees all three, including those already read, so the tails are loaded
      // together or not at all.
      BiDic_ClearTAILDic();
      return 0;
    }
  }
  return 1;
}

int BiDic_LoadCNDic(const char* dir) {
  if (LoadSet(dir, kCompoundNouns)) return 1;
  BiDic_ClearCNDic();
  return 0;
}

int BiDic_ClearCNDic() {
  ClearSet(kCompoundNouns);
  return 1;
}

int BiDic_ClearTAILDic() {
  for (const BiDicSet& tail : kTails) ClearSet(tail);
  return 1;
}

int BiDic_ClearDic() {
  FreeBlocks(Bi_Dic_Roots);
  BiDic_ClearCNDic();
  BiDic_ClearTAILDic();
  return 1;
}

// Returns 1 only when the main, tail and compound-noun dictionaries have all loaded. The tail
// tables are left to BiDic_LoadDictionary, which zeroes them once the main dictionary is in.
int Load_BinaryFileDic(const char* dir) {
  BiDic_InitDicHeader();
  if (BiDic_LoadDictionary(dir) == 1) return 1;
  // "File dictionary loading error", in EUC-KR; no line end.
  std::fputs("\xb9\xd9\xc0\xcc\xb3\xca\xb8\xae\xbb\xe7\xc0\xfc\xc6\xc4\xc0\xcf"
             "\xb7\xce\xb5\xf9 \xbf\xc0\xb7\xf9",
             stdout);
  return 0;
}

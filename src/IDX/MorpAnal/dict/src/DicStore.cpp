#include "IDX/MorpAnal/dict/src/DicStore.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"
#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "IDX/MorpAnal/util-lib/Memory.h"
#include "IDX/MorpAnal/util-lib/UTIL_Exit.h"
#include "IDX/MorpAnal/dict/src/UserDic.h"

namespace {

struct DicTables {
  DicHeaderArray main, particle, ending, auxiliary;
  DicRootArray main_roots, particle_roots, ending_roots, auxiliary_roots;
  DicHeaderArray noun_tail, predicate_tail, boundary_tail;
  DicRootArray noun_tail_roots, predicate_tail_roots, boundary_tail_roots;
  DicHeaderArray compound_noun;
  DicRootArray compound_noun_roots;
  DicHeaderArray user;
  DicRootArray user_roots;
};
static_assert(std::is_aggregate_v<DicTables> &&
              std::is_trivially_destructible_v<DicTables>);

// Static storage, so the tables start as zeros that cost nothing until
// written: a request process writes only the headers it reads and the roots
// it computes, each into an ordinary page of its own. (A block that one huge
// page could back would make the kernel clear 2 MiB in every request
// process.)
DicTables tables;

// The arrays a load wrote since they were last zeroed. The others still
// hold the zeros the process started with; zeroing them again would only
// fault in their pages.
constexpr std::array<const void*, 18> kTableArrays = {
    &tables.main, &tables.particle, &tables.ending, &tables.auxiliary,
    &tables.main_roots, &tables.particle_roots, &tables.ending_roots,
    &tables.auxiliary_roots, &tables.noun_tail, &tables.predicate_tail,
    &tables.boundary_tail, &tables.noun_tail_roots,
    &tables.predicate_tail_roots, &tables.boundary_tail_roots,
    &tables.compound_noun, &tables.compound_noun_roots, &tables.user,
    &tables.user_roots};
std::bitset<kTableArrays.size()> written;

// A shared dictionary attached with its tables still unwritten.
struct DeferredTable {
  DicHeaderArray* header;
  DicRootArray* roots;
  std::string path;
  std::size_t node_bytes;
  uint32_t total;
  unsigned char* seg;
};

bool defer_tables = false;
std::vector<DeferredTable> deferred;
DicHeaderArray scratch;

void DropDeferred(const DicRootArray& roots) {
  std::erase_if(deferred,
                [&](const DeferredTable& d) { return d.roots == &roots; });
}

// The slot of one of the store's arrays; kTableArrays.size() for any other
// array, which is then always treated as written.
std::size_t Slot(const void* table) {
  std::size_t i = 0;
  while (i < kTableArrays.size() && kTableArrays[i] != table) ++i;
  return i;
}

}  // namespace

DicHeaderArray& Dic_Header = tables.main;
DicHeaderArray& JDic_Header = tables.particle;
DicHeaderArray& EDic_Header = tables.ending;
DicHeaderArray& BDic_Header = tables.auxiliary;
DicRootArray& Dic_Roots = tables.main_roots;
DicRootArray& JDic_Roots = tables.particle_roots;
DicRootArray& EDic_Roots = tables.ending_roots;
DicRootArray& BDic_Roots = tables.auxiliary_roots;
DicHeaderArray& NTAILDic_Header = tables.noun_tail;
DicHeaderArray& PTAILDic_Header = tables.predicate_tail;
DicHeaderArray& BTAILDic_Header = tables.boundary_tail;
DicRootArray& NTAILDic_Roots = tables.noun_tail_roots;
DicRootArray& PTAILDic_Roots = tables.predicate_tail_roots;
DicRootArray& BTAILDic_Roots = tables.boundary_tail_roots;
DicHeaderArray& CNDic_Header = tables.compound_noun;
DicRootArray& CNDic_Roots = tables.compound_noun_roots;
DicHeaderArray& UserDic_Header = tables.user;
DicRootArray& UserDic_Roots = tables.user_roots;

unsigned char* sh_MAINDIC_ptr = nullptr;
unsigned char* sh_NTAILDIC_ptr = nullptr;
unsigned char* sh_PTAILDIC_ptr = nullptr;
unsigned char* sh_BTAILDIC_ptr = nullptr;
unsigned char* sh_NTAILDIC_Cons_ptr = nullptr;
unsigned char* sh_PTAILDIC_Cons_ptr = nullptr;
unsigned char* sh_BTAILDIC_Cons_ptr = nullptr;
unsigned char* sh_CNDIC_ptr = nullptr;
unsigned char* sh_CNDICCON_ptr = nullptr;

const unsigned char* NTAILDic_Cons = nullptr;
const unsigned char* PTAILDic_Cons = nullptr;
const unsigned char* BTAILDic_Cons = nullptr;
const unsigned char* CNDic_Cons = nullptr;
uint32_t NTAILDic_ConsLen = 0, PTAILDic_ConsLen = 0, BTAILDic_ConsLen = 0,
         CNDic_ConsLen = 0;

void (*DicFatalLogHook)(const char* line) = nullptr;

void NoteDicTableWritten(const void* table) {
  if (std::size_t slot = Slot(table); slot < written.size()) written.set(slot);
}

bool DicTableWritten(const void* table) {
  std::size_t slot = Slot(table);
  return slot == written.size() || written.test(slot);
}

void ZeroDicHeader(DicHeaderArray& header) {
  if (!DicTableWritten(&header)) return;
  header.fill(DIC_HEADER{});
  if (std::size_t slot = Slot(&header); slot < written.size()) written.reset(slot);
}

void ZeroDicRoots(DicRootArray& roots) {
  DropDeferred(roots);
  if (!DicTableWritten(&roots)) return;
  roots.fill(nullptr);
  if (std::size_t slot = Slot(&roots); slot < written.size()) written.reset(slot);
}

void DeferDicTables(bool on) { defer_tables = on; }

bool DicTablesDeferred() { return defer_tables; }

DicHeaderArray& DicHeaderScratch() { return scratch; }

void DeferDicTable(DicHeaderArray& header, DicRootArray& roots,
                   std::string path, std::size_t node_bytes, uint32_t total,
                   unsigned char* seg) {
  DropDeferred(roots);
  deferred.push_back({&header, &roots, std::move(path), node_bytes, total, seg});
}

void EnsureDicTable(const DicRootArray& roots) {
  if (deferred.empty()) return;
  auto it = std::find_if(deferred.begin(), deferred.end(),
                         [&](const DeferredTable& d) { return d.roots == &roots; });
  if (it == deferred.end()) return;
  DeferredTable d = std::move(*it);
  deferred.erase(it);
  // The segment was filled from the header the load checked; a file
  // changed since then no longer describes it.
  DicFile file = OpenDicFile(d.path);
  uint32_t total = 0;
  if (!file ||
      ReadCheckedDicHeader(file.get(), *d.header, d.node_bytes, total) !=
          kDicLoaded ||
      total != d.total) {
    ZeroDicHeader(*d.header);
    UTIL_Exit(255, kCheckVersion);
  }
  SetSegmentRoots(*d.header, d.seg, *d.roots);
}

void FreeDicBlocks(const DicHeaderArray& header, DicRootArray& roots) {
  if (!DicTableWritten(&roots)) return;
  // Only a bucket with nodes has a block; the other roots may be zeros this
  // process never touched, and clearing them would fault their pages in.
  for (int b = 0; b < kDicBuckets; ++b) {
    if (header[b].size == 0 || roots[b] == nullptr) continue;
    MemoryDestroy(roots[b]);
    roots[b] = nullptr;
  }
  if (std::size_t slot = Slot(&roots); slot < written.size()) written.reset(slot);
}

namespace {

void Zero(DicHeaderArray& header, DicRootArray& roots) {
  ZeroDicHeader(header);
  ZeroDicRoots(roots);
}

}  // namespace

void InitCNDicHeader() { Zero(CNDic_Header, CNDic_Roots); }

void InitDicHeader() {
  Zero(Dic_Header, Dic_Roots);
  Zero(JDic_Header, JDic_Roots);
  Zero(EDic_Header, EDic_Roots);
  Zero(BDic_Header, BDic_Roots);
  InitCNDicHeader();
  InitUserDicHeader();
}

void InitTAILDicHeader() {
  Zero(NTAILDic_Header, NTAILDic_Roots);
  Zero(PTAILDic_Header, PTAILDic_Roots);
  Zero(BTAILDic_Header, BTAILDic_Roots);
}

void ClearCNDic() {
  ClearShMem(&sh_CNDIC_ptr);
  ClearShMem(&sh_CNDICCON_ptr);
  ZeroDicRoots(CNDic_Roots);
  CNDic_Cons = nullptr;
  CNDic_ConsLen = 0;
}

void ClearTAILDic() {
  ClearShMem(&sh_NTAILDIC_ptr);
  ClearShMem(&sh_PTAILDIC_ptr);
  ClearShMem(&sh_BTAILDIC_ptr);
  ClearShMem(&sh_NTAILDIC_Cons_ptr);
  ClearShMem(&sh_PTAILDIC_Cons_ptr);
  ClearShMem(&sh_BTAILDIC_Cons_ptr);
  ZeroDicRoots(NTAILDic_Roots);
  ZeroDicRoots(PTAILDic_Roots);
  ZeroDicRoots(BTAILDic_Roots);
  NTAILDic_Cons = PTAILDic_Cons = BTAILDic_Cons = nullptr;
  NTAILDic_ConsLen = PTAILDic_ConsLen = BTAILDic_ConsLen = 0;
}

int ClearDic() {
  ClearShMem(&sh_MAINDIC_ptr);
  ZeroDicRoots(Dic_Roots);
  FreeDicBlocks(JDic_Header, JDic_Roots);
  FreeDicBlocks(EDic_Header, EDic_Roots);
  FreeDicBlocks(BDic_Header, BDic_Roots);
  ClearCNDic();
  ClearTAILDic();
  return 1;
}

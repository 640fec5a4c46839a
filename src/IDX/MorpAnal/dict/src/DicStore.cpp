#include "IDX/MorpAnal/dict/src/DicStore.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <type_traits>

#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "IDX/MorpAnal/util-lib/Memory.h"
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

// A request process writes all of these tables (about half a megabyte) as
// soon as it starts. Spread over ordinary pages that is some 120 page faults,
// the largest part of the process's start; in a block of their own, aligned
// so the kernel may back it with one huge page, it is a single fault. The
// block is reserved untouched, so the server's parent, which never loads
// dictionaries, forks no extra pages.
DicTables& Tables() {
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  constexpr std::size_t kSpan =
      (sizeof(DicTables) + kHugePage - 1) / kHugePage * kHugePage;
  static DicTables* tables = [] {
    void* raw = ::mmap(nullptr, kSpan + kHugePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
      static DicTables fallback;
      return &fallback;
    }
    auto* first = static_cast<unsigned char*>(raw);
    auto* start = reinterpret_cast<unsigned char*>(
        (reinterpret_cast<std::uintptr_t>(first) + kHugePage - 1) &
        ~(kHugePage - 1));
    unsigned char* end = start + kSpan;
    if (start != first) ::munmap(first, start - first);
    if (end != first + kSpan + kHugePage)
      ::munmap(end, first + kSpan + kHugePage - end);
    // Advice only: without huge pages the block is ordinary zeroed memory.
    ::madvise(start, kSpan, MADV_HUGEPAGE);
    // Fresh anonymous memory is zero, which is every table's empty state;
    // constructing the tables here would write (and so fault in) each page.
    return std::launder(reinterpret_cast<DicTables*>(start));
  }();
  return *tables;
}

}  // namespace

DicHeaderArray& Dic_Header = Tables().main;
DicHeaderArray& JDic_Header = Tables().particle;
DicHeaderArray& EDic_Header = Tables().ending;
DicHeaderArray& BDic_Header = Tables().auxiliary;
DicRootArray& Dic_Roots = Tables().main_roots;
DicRootArray& JDic_Roots = Tables().particle_roots;
DicRootArray& EDic_Roots = Tables().ending_roots;
DicRootArray& BDic_Roots = Tables().auxiliary_roots;
DicHeaderArray& NTAILDic_Header = Tables().noun_tail;
DicHeaderArray& PTAILDic_Header = Tables().predicate_tail;
DicHeaderArray& BTAILDic_Header = Tables().boundary_tail;
DicRootArray& NTAILDic_Roots = Tables().noun_tail_roots;
DicRootArray& PTAILDic_Roots = Tables().predicate_tail_roots;
DicRootArray& BTAILDic_Roots = Tables().boundary_tail_roots;
DicHeaderArray& CNDic_Header = Tables().compound_noun;
DicRootArray& CNDic_Roots = Tables().compound_noun_roots;
DicHeaderArray& UserDic_Header = Tables().user;
DicRootArray& UserDic_Roots = Tables().user_roots;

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

namespace {

void Zero(DicHeaderArray& header, DicRootArray& roots) {
  header.fill(DIC_HEADER{});
  roots.fill(nullptr);
}

void FreeBlocks(DicRootArray& roots) {
  for (unsigned char*& root : roots) {
    MemoryDestroy(root);
    root = nullptr;
  }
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
  CNDic_Roots.fill(nullptr);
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
  NTAILDic_Roots.fill(nullptr);
  PTAILDic_Roots.fill(nullptr);
  BTAILDic_Roots.fill(nullptr);
  NTAILDic_Cons = PTAILDic_Cons = BTAILDic_Cons = nullptr;
  NTAILDic_ConsLen = PTAILDic_ConsLen = BTAILDic_ConsLen = 0;
}

int ClearDic() {
  ClearShMem(&sh_MAINDIC_ptr);
  Dic_Roots.fill(nullptr);
  FreeBlocks(JDic_Roots);
  FreeBlocks(EDic_Roots);
  FreeBlocks(BDic_Roots);
  ClearCNDic();
  ClearTAILDic();
  return 1;
}

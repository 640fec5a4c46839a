/*
 * Manages the bucket headers and root pointers of nine dictionaries in a store, with one bit per
 * array in `written` telling whether it may hold anything but zeros. Zeroing consults that bit to
 * leave untouched pages alone. A shared table can be deferred: DeferDicTable records what it
 * needs, and PrepareDicTables later reads the header and sets the roots, which has to happen
 * before a search. Blocks owned by this process must be freed before InitDicHeader runs, because
 * it zeroes the roots that point to them.
 */
#include "IDX/MorpAnal/dict/src/DicStore.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <utility>

#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"
#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "IDX/MorpAnal/util-lib/Memory.h"
#include "IDX/MorpAnal/dict/src/UserDic.h"

namespace {

// Constant-initialized zeros: the store lies in pages no request process
// touches until it writes them.
constinit DictionaryStore process_store;

using HeaderMember = DicHeaderArray DictionaryStore::*;
using RootsMember = DicRootArray DictionaryStore::*;
// Pointers to members instead of addresses, so one constant table serves every store.
struct TableSlot {
  HeaderMember header;
  RootsMember roots;
};
// The slots of `written`: header 2i, roots 2i + 1.
constexpr std::array<TableSlot, 9> kTables = {{
    {&DictionaryStore::Dic_Header, &DictionaryStore::Dic_Roots},
    {&DictionaryStore::JDic_Header, &DictionaryStore::JDic_Roots},
    {&DictionaryStore::EDic_Header, &DictionaryStore::EDic_Roots},
    {&DictionaryStore::BDic_Header, &DictionaryStore::BDic_Roots},
    {&DictionaryStore::NTAILDic_Header, &DictionaryStore::NTAILDic_Roots},
    {&DictionaryStore::PTAILDic_Header, &DictionaryStore::PTAILDic_Roots},
    {&DictionaryStore::BTAILDic_Header, &DictionaryStore::BTAILDic_Roots},
    {&DictionaryStore::CNDic_Header, &DictionaryStore::CNDic_Roots},
    {&DictionaryStore::UserDic_Header, &DictionaryStore::UserDic_Roots},
}};
static_assert(kTables.size() * 2 == std::bitset<18>().size());

// The slot of one of the store's arrays; kNoSlot for any other array, which
// is then always treated as written.
constexpr std::size_t kNoSlot = kTables.size() * 2;
// Compares addresses, so the array must belong to this very store; the same member of another
// store yields kNoSlot. JDic_Roots, in row 1, gives 2 * 1 + 1 = 3.
std::size_t Slot(const DictionaryStore& store, const void* table) {
  for (std::size_t i = 0; i < kTables.size(); ++i) {
    if (&(store.*kTables[i].header) == table) return 2 * i;
    if (&(store.*kTables[i].roots) == table) return 2 * i + 1;
  }
  return kNoSlot;
}

// Call it only once the array is all zeros again: with the bit clear, the next zeroing skips the
// array and would leave stale entries in place.
void Forget(DictionaryStore& store, const void* table) {
  if (std::size_t slot = Slot(store, table); slot != kNoSlot)
    store.written.reset(slot);
}

// The roots array identifies an entry. The remaining entries keep their order, and the count
// shrinks by those removed, or stays the same when none matches.
void DropDeferred(DictionaryStore& store, const DicRootArray& roots) {
  auto begin = store.deferred.begin();
  auto end = std::remove_if(
      begin, begin + store.deferred_count,
      [&](const DeferredDicTable& d) { return d.roots == &roots; });
  store.deferred_count = static_cast<std::size_t>(end - begin);
}

void Zero(DictionaryStore& store, DicHeaderArray& header, DicRootArray& roots) {
  ZeroDicHeader(store, header);
  ZeroDicRoots(store, roots);
}

}  // namespace

DictionaryStore& ProcessDictionaries() { return process_store; }

// Code that fills a header or roots array has to report it here, or later zeroing and freeing will
// pass the array over.
void NoteDicTableWritten(DictionaryStore& store, const void* table) {
  if (std::size_t slot = Slot(store, table); slot != kNoSlot)
    store.written.set(slot);
}

bool DicTableWritten(const DictionaryStore& store, const void* table) {
  std::size_t slot = Slot(store, table);
  return slot == kNoSlot || store.written.test(slot);
}

void ZeroDicHeader(DictionaryStore& store, DicHeaderArray& header) {
  if (!DicTableWritten(store, &header)) return;
  header.fill(DIC_HEADER{});
  Forget(store, &header);
}

void ZeroDicRoots(DictionaryStore& store, DicRootArray& roots) {
  // Comes before the early return because a deferred table usually has no roots yet: its array may
  // be unwritten while its entry is still waiting, and that entry must go as well.
  DropDeferred(store, roots);
  if (!DicTableWritten(store, &roots)) return;
  roots.fill(nullptr);
  Forget(store, &roots);
}

void SetDeferredDir(DictionaryStore& store, const char* dir) {
  // Equal text returns before the copy, which also covers a dir that points into deferred_dir
  // itself, where memcpy would overlap. All deferred tables share this one directory, so a new
  // value also applies to entries deferred earlier.
  if (std::strcmp(store.deferred_dir.data(), dir) == 0) return;
  // A longer path is cut to kDicDirMax bytes, leaving room for the NUL.
  const std::size_t n = std::min(std::strlen(dir), kDicDirMax);
  std::memcpy(store.deferred_dir.data(), dir, n);
  store.deferred_dir[n] = '\0';
}

void DeferDicTable(DictionaryStore& store, DicHeaderArray& header,
                   DicRootArray& roots, const char* dir, const char* file,
                   std::size_t node_bytes, uint32_t total, unsigned char* seg) {
  // Deferring the same roots again replaces the old entry, so the list holds at most one per roots
  // array and cannot grow through repeated loads.
  DropDeferred(store, roots);
  SetDeferredDir(store, dir);
  store.deferred[store.deferred_count++] = {&header, &roots, file, node_bytes,
                                            total, seg};
}

// Works through the entries in the order they were deferred and stops at the first failure. Tables
// before it keep their roots; private dictionaries are loaded only after every shared table has
// succeeded.
DicStatus PrepareDicTables(DictionaryStore& store) {
  for (std::size_t i = 0; i < store.deferred_count; ++i) {
    const DeferredDicTable& d = store.deferred[i];
    // The segment was filled from the header the load checked; a file
    // changed since then no longer describes it.
    DicFile file = OpenDicFile(DicPath(store.deferred_dir.data(), d.file).c_str());
    uint32_t total = 0;
    if (!file ||
        ReadCheckedDicHeader(store, file.get(), *d.header, d.node_bytes,
                             total) != kDicLoaded ||
        total != d.total) {
      // The failed read may have left values in the header while the roots are still unset, so the
      // buckets must not go on claiming nodes.
      ZeroDicHeader(store, *d.header);
      // Those after it stay deferred.
      std::copy(store.deferred.begin() + i + 1,
                store.deferred.begin() + store.deferred_count,
                store.deferred.begin());
      // The failed entry and those already done are dropped. With four entries and a failure at i
      // = 1, entries 2 and 3 move to 0 and 1, and the count becomes 4 - 2 = 2.
      store.deferred_count -= i + 1;
      std::fputs(kCheckVersion, stdout);
      return DicFatal(255);
    }
    SetSegmentRoots(store, *d.header, d.seg, *d.roots);
  }
  store.deferred_count = 0;
  return LoadDeferredPrivateDics(store);
}

// For tables whose buckets each own a block from the memory library, not for roots that point into
// a shared segment. The header must still be the one the blocks were loaded with, since its sizes
// decide which roots are looked at.
void FreeDicBlocks(DictionaryStore& store, const DicHeaderArray& header,
                   DicRootArray& roots) {
  if (!DicTableWritten(store, &roots)) return;
  // Only a bucket with nodes has a block; the other roots may be zeros this
  // process never touched, and clearing them would fault their pages in.
  for (int b = 0; b < kDicBuckets; ++b) {
    if (header[b].size == 0 || roots[b] == nullptr) continue;
    MemoryDestroy(roots[b]);
    roots[b] = nullptr;
  }
  Forget(store, &roots);
}

void InitCNDicHeader(DictionaryStore& s) { Zero(s, s.CNDic_Header, s.CNDic_Roots); }

// Leaves the tail dictionaries alone; InitTAILDicHeader resets those.
void InitDicHeader(DictionaryStore& s) {
  s.privates_deferred = s.user_deferred = false;
  Zero(s, s.Dic_Header, s.Dic_Roots);
  Zero(s, s.JDic_Header, s.JDic_Roots);
  Zero(s, s.EDic_Header, s.EDic_Roots);
  Zero(s, s.BDic_Header, s.BDic_Roots);
  InitCNDicHeader(s);
  InitUserDicHeader(s);
}

void InitTAILDicHeader(DictionaryStore& s) {
  Zero(s, s.NTAILDic_Header, s.NTAILDic_Roots);
  Zero(s, s.PTAILDic_Header, s.PTAILDic_Roots);
  Zero(s, s.BTAILDic_Header, s.BTAILDic_Roots);
}

// Resets the roots, content pointer and length along with the segments, so none of them outlives
// the memory it describes. The header keeps its values until InitCNDicHeader.
void ClearCNDic(DictionaryStore& s) {
  ClearShMem(&s.sh_CNDIC_ptr);
  ClearShMem(&s.sh_CNDICCON_ptr);
  ZeroDicRoots(s, s.CNDic_Roots);
  s.CNDic_Cons = nullptr;
  s.CNDic_ConsLen = 0;
}

void ClearTAILDic(DictionaryStore& s) {
  ClearShMem(&s.sh_NTAILDIC_ptr);
  ClearShMem(&s.sh_PTAILDIC_ptr);
  ClearShMem(&s.sh_BTAILDIC_ptr);
  ClearShMem(&s.sh_NTAILDIC_Cons_ptr);
  ClearShMem(&s.sh_PTAILDIC_Cons_ptr);
  ClearShMem(&s.sh_BTAILDIC_Cons_ptr);
  ZeroDicRoots(s, s.NTAILDic_Roots);
  ZeroDicRoots(s, s.PTAILDic_Roots);
  ZeroDicRoots(s, s.BTAILDic_Roots);
  s.NTAILDic_Cons = s.PTAILDic_Cons = s.BTAILDic_Cons = nullptr;
  s.NTAILDic_ConsLen = s.PTAILDic_ConsLen = s.BTAILDic_ConsLen = 0;
}

// The particle, ending and auxiliary tables are freed bucket by bucket, the others released as
// whole segments. The user dictionary and its deferred flag are left as they are.
int ClearDic(DictionaryStore& s) {
  s.privates_deferred = false;
  ClearShMem(&s.sh_MAINDIC_ptr);
  ZeroDicRoots(s, s.Dic_Roots);
  FreeDicBlocks(s, s.JDic_Header, s.JDic_Roots);
  FreeDicBlocks(s, s.EDic_Header, s.EDic_Roots);
  FreeDicBlocks(s, s.BDic_Header, s.BDic_Roots);
  ClearCNDic(s);
  ClearTAILDic(s);
  return 1;
}

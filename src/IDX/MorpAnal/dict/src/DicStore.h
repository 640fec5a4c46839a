// The analyser's dictionaries as one value: per dictionary the header array
// read from its file and one root per bucket (the bucket's first node in
// memory), the attach address of every shared segment, the content texts of
// the tail and compound-noun dictionaries, and the user dictionary. A store
// is loaded (LoadDictionary), has its tables prepared (PrepareDicTables) and
// is then only read: any number of threads may search one store at once
// (the searches take it const), but a load, a preparation or a clear wants
// the store to itself. Nothing here ends the process: a load returns a
// DicStatus, and a fatal one names the status the program ends with.
// ProcessDictionaries() is the one store of a process, where the shared
// segments are attached once and which the analyser searches.
// Roots point at encoded node bytes; read them with DicNodeAt / TailNodeAt.
#ifndef TARVINO_IDX_DICSTORE_H_
#define TARVINO_IDX_DICSTORE_H_

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>

#include "IDX/MorpAnal/dict/src/DicDirMax.h"
#include "IDX/MorpAnal/dict/src/DicRecords.h"

using DicHeaderArray = std::array<DIC_HEADER, kDicBuckets>;
using DicRootArray = std::array<unsigned char*, kDicBuckets>;

// A shared dictionary attached with its tables still unwritten.
struct DeferredDicTable {
  DicHeaderArray* header = nullptr;
  DicRootArray* roots = nullptr;
  const char* file = nullptr;  // its .DIC file in the store's deferred_dir
  std::size_t node_bytes = 0;
  uint32_t total = 0;
  unsigned char* seg = nullptr;
};
// The shared dictionaries: main, three tails, compound nouns.
constexpr std::size_t kSharedDics = 5;

struct DictionaryStore {
  DicHeaderArray Dic_Header{}, JDic_Header{}, EDic_Header{}, BDic_Header{};
  DicRootArray Dic_Roots{}, JDic_Roots{}, EDic_Roots{}, BDic_Roots{};
  DicHeaderArray NTAILDic_Header{}, PTAILDic_Header{}, BTAILDic_Header{};
  DicRootArray NTAILDic_Roots{}, PTAILDic_Roots{}, BTAILDic_Roots{};
  DicHeaderArray CNDic_Header{};
  DicRootArray CNDic_Roots{};
  DicHeaderArray UserDic_Header{};  // size and items per bucket
  DicRootArray UserDic_Roots{};     // the bucket's block, or nullptr
  int isDicExist = 0;             // 1 when "USERDIC.DIC" was loaded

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
  // Bytes of each content text, so readers can bound what they copy.
  uint32_t NTAILDic_ConsLen = 0, PTAILDic_ConsLen = 0, BTAILDic_ConsLen = 0,
           CNDic_ConsLen = 0;

  // A process whose requests mostly look nothing up (a server's request
  // process) can defer the dictionaries' tables: a load that finds a
  // segment already filled then only checks the file's header, piece by
  // piece on the stack, and the dictionary's own header and roots are
  // written only by PrepareDicTables, read again from its file and checked
  // against the segment. The particle, ending and auxiliary dictionaries
  // are checked as a load reads them (same verdicts, same lines), and read
  // by PrepareDicTables; the user dictionary too, whose load then only
  // looks whether it is there. Off by default; a load that fills a new
  // segment writes its tables at once either way.
  bool defer_tables = false;
  std::array<DeferredDicTable, kSharedDics> deferred{};
  std::size_t deferred_count = 0;
  bool privates_deferred = false;
  bool user_deferred = false;
  // The directory of the deferred files: a load takes none longer than
  // kDicDirMax, and a fixed array keeps the store free of any constructor
  // that would have to run (and write its pages) before main.
  std::array<char, kDicDirMax + 1> deferred_dir{};
  // The header and root arrays a load wrote since they were last zeroed
  // (slots in the order of the members above, user dictionary last). The
  // others still hold the zeros the process started with; zeroing them
  // again would only fault their pages in, in every request process.
  std::bitset<18> written;
};

// The process's store. Static storage, so its tables start as zeros that
// cost nothing until written: a request process writes only the headers it
// reads and the roots it computes. (A block that one huge page could back
// would make the kernel clear 2 MiB in every request process.)
DictionaryStore& ProcessDictionaries();
// The same store as the analyser sees it: only read.
inline const DictionaryStore& AnalysisDictionaries() {
  return ProcessDictionaries();
}

// How a load or a preparation ended. loaded: every dictionary asked for is
// in memory. Otherwise end_status 0 leaves the caller to report the failure
// (the indexer's -5300); a non-zero end_status is a fatal dictionary error:
// its lines are written, and the program ends with that status (1: a
// required file missing, a private bucket oversized or corrupt, an
// allocation or attach failed; 255: a shared segment that cannot be had or
// holds corrupt data, "Check the Dictionary version.").
struct DicStatus {
  bool loaded = false;
  int end_status = 0;
  bool fatal() const { return end_status != 0; }
};
constexpr DicStatus kDicStatusLoaded{true, 0};
constexpr DicStatus kDicStatusNotLoaded{false, 0};
constexpr DicStatus DicFatal(int status) { return {false, status}; }

// Largest bucket of the particle, ending and auxiliary dictionaries.
constexpr uint32_t kPrivateBucketMax = 1000;

// A reset zeroes only the tables a load wrote since they were last zeroed.
// Whatever writes a header or root array of the store notes it first;
// arrays that are not the store's are always zeroed.
void NoteDicTableWritten(DictionaryStore& store, const void* table);
bool DicTableWritten(const DictionaryStore& store, const void* table);
void ZeroDicHeader(DictionaryStore& store, DicHeaderArray& header);
void ZeroDicRoots(DictionaryStore& store, DicRootArray& roots);
// Frees every bucket's private block and zeroes the roots. A block stands
// only where the header has nodes (every loader sets the size with the
// block).
void FreeDicBlocks(DictionaryStore& store, const DicHeaderArray& header,
                   DicRootArray& roots);

// Notes that header and roots belong to the attached segment seg of total
// bytes, whose header is in the file dir/file (file: a name of static
// storage). Dropped by ZeroDicRoots.
void DeferDicTable(DictionaryStore& store, DicHeaderArray& header,
                   DicRootArray& roots, const char* dir, const char* file,
                   std::size_t node_bytes, uint32_t total, unsigned char* seg);
// Notes dir, which a load has found no longer than kDicDirMax, as the
// directory of the deferred files; the same directory writes nothing.
void SetDeferredDir(DictionaryStore& store, const char* dir);
// Writes every deferred dictionary's header and roots: the step before the
// first word of a store that defers. A file that no longer matches its
// segment is fatal (status 255 after "Check the Dictionary version."), as a
// corrupt header at the load is.
DicStatus PrepareDicTables(DictionaryStore& store);

void InitDicHeader(DictionaryStore& store);
void InitTAILDicHeader(DictionaryStore& store);
void InitCNDicHeader(DictionaryStore& store);

// loaded when every required dictionary is in memory. Missing main,
// particle, ending or auxiliary files, oversized or corrupt private buckets
// and failed allocations are fatal with status 1; tail and compound-noun
// segments that cannot be had or hold corrupt data are fatal with status
// 255 after "Check the Dictionary version.".
DicStatus LoadDictionary(DictionaryStore& store, const char* dir);
DicStatus LoadTAILDic(DictionaryStore& store, const char* dir);
DicStatus LoadCNDic(DictionaryStore& store, const char* dir);

// Detach the shared segments and free the private blocks; a second call
// releases nothing twice. The user dictionary stays. Returns 1.
int ClearDic(DictionaryStore& store);
void ClearTAILDic(DictionaryStore& store);
void ClearCNDic(DictionaryStore& store);

#endif  // TARVINO_IDX_DICSTORE_H_

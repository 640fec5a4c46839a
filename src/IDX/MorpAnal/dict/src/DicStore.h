// The process-global dictionary store of the analyser: per dictionary the
// header array read from its file and one root per bucket (the bucket's first
// node in memory), the attach address of every shared segment and the content
// texts of the tail and compound-noun dictionaries. These stay process
// globals by design: the large dictionaries are System V segments shared by
// every request process and attached once per process, and an analysis only
// reads them, so every analysis workspace of the process shares one store.
// Loaded once per process (LoadDictionary), released by ClearDic; loading is
// not reentrant and takes no lock: each request process runs one request.
// Roots point at encoded node bytes; read them with DicNodeAt / TailNodeAt.
#ifndef TARVINO_IDX_DICSTORE_H_
#define TARVINO_IDX_DICSTORE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "IDX/MorpAnal/dict/src/DicRecords.h"

using DicHeaderArray = std::array<DIC_HEADER, kDicBuckets>;
using DicRootArray = std::array<unsigned char*, kDicBuckets>;

extern DicHeaderArray &Dic_Header, &JDic_Header, &EDic_Header, &BDic_Header;
extern DicRootArray &Dic_Roots, &JDic_Roots, &EDic_Roots, &BDic_Roots;
extern DicHeaderArray &NTAILDic_Header, &PTAILDic_Header, &BTAILDic_Header;
extern DicRootArray &NTAILDic_Roots, &PTAILDic_Roots, &BTAILDic_Roots;
extern DicHeaderArray& CNDic_Header;
extern DicRootArray& CNDic_Roots;

extern unsigned char* sh_MAINDIC_ptr;
extern unsigned char* sh_NTAILDIC_ptr;
extern unsigned char* sh_PTAILDIC_ptr;
extern unsigned char* sh_BTAILDIC_ptr;
extern unsigned char* sh_NTAILDIC_Cons_ptr;
extern unsigned char* sh_PTAILDIC_Cons_ptr;
extern unsigned char* sh_BTAILDIC_Cons_ptr;
extern unsigned char* sh_CNDIC_ptr;
extern unsigned char* sh_CNDICCON_ptr;

extern const unsigned char* NTAILDic_Cons;
extern const unsigned char* PTAILDic_Cons;
extern const unsigned char* BTAILDic_Cons;
extern const unsigned char* CNDic_Cons;
// Bytes of each content text, so readers can bound what they copy.
extern uint32_t NTAILDic_ConsLen, PTAILDic_ConsLen, BTAILDic_ConsLen,
    CNDic_ConsLen;

// Longest dictionary directory the loader takes: its tail and compound-noun
// paths stay within 127 bytes.
constexpr std::size_t kDicDirMax = 114;
// Largest bucket of the particle, ending and auxiliary dictionaries.
constexpr uint32_t kPrivateBucketMax = 1000;

// Optional: receives the line naming a missing required dictionary file
// before the process ends (the server points it at its log).
extern void (*DicFatalLogHook)(const char* line);

// A reset zeroes only the tables a load wrote since they were last zeroed:
// rewriting the zeros a process starts with would fault in their pages in
// every request process. Whatever writes a header or root array of the
// store notes it first; arrays that are not the store's are always zeroed.
void NoteDicTableWritten(const void* table);
bool DicTableWritten(const void* table);
void ZeroDicHeader(DicHeaderArray& header);
void ZeroDicRoots(DicRootArray& roots);
// Frees every bucket's private block and zeroes the roots. A block stands
// only where the header has nodes (every loader sets the size with the
// block).
void FreeDicBlocks(const DicHeaderArray& header, DicRootArray& roots);

// A process whose requests mostly look nothing up (a server's request
// process) can defer the tables of the shared dictionaries: a load that
// finds a segment already filled then checks the file's header in a scratch
// table shared by every dictionary, and the dictionary's own header and
// roots are written only at its first lookup (EnsureDicTable), read again
// from its file and checked against the segment. Off by default; a load that
// fills a new segment writes the tables at once either way.
void DeferDicTables(bool on);
bool DicTablesDeferred();
// Where a deferring load reads and checks a header.
DicHeaderArray& DicHeaderScratch();
// Notes that header and roots belong to the attached segment seg of total
// bytes, whose header is in the file at path. Dropped by ZeroDicRoots.
void DeferDicTable(DicHeaderArray& header, DicRootArray& roots,
                   std::string path, std::size_t node_bytes, uint32_t total,
                   unsigned char* seg);
// Writes a deferred dictionary's header and roots; does nothing for one
// already written or never loaded. A file that no longer matches the
// segment ends the process with status 255 after "Check the Dictionary
// version.", as a corrupt header at the load does.
void EnsureDicTable(const DicRootArray& roots);

void InitDicHeader();
void InitTAILDicHeader();
void InitCNDicHeader();

// 1 when every required dictionary is in memory, else 0. Missing main,
// particle, ending or auxiliary files, oversized or corrupt private buckets
// and failed allocations end the process with status 1; tail and
// compound-noun segments that cannot be had or hold corrupt data end it with
// status 255 after "Check the Dictionary version.".
int LoadDictionary(const char* dir);
int LoadTAILDic(const char* dir);
int LoadCNDic(const char* dir);

// Detach the shared segments and free the private blocks; a second call
// releases nothing twice. The user dictionary stays. Returns 1.
int ClearDic();
void ClearTAILDic();
void ClearCNDic();

#endif  // TARVINO_IDX_DICSTORE_H_

// Steps shared by the dictionary loaders: reading and checking a header,
// checking node arrays, and getting a .DIC segment filled or attached.
// Internal to the dictionary store; same threading rules as DicStore.h.
#ifndef TARVINO_IDX_DICLOADSTEPS_H_
#define TARVINO_IDX_DICLOADSTEPS_H_

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "IDX/MorpAnal/dict/src/DicStore.h"

struct FileCloser {
  void operator()(std::FILE* fp) const;
};
using DicFile = std::unique_ptr<std::FILE, FileCloser>;

constexpr char kCheckVersion[] = "Check the Dictionary version.\n";

// Opens dir/name for reading bytes; nullptr when it cannot be opened.
DicFile OpenDicFile(const std::string& path);
// Prints the missing path (and hands it to DicFatalLogHook), then ends the
// process with status.
[[noreturn]] void MissingDicFile(const std::string& path, int status);
bool DicDirFits(const char* dir);

// Reads the header array at the start of the file; false on a short read.
bool ReadDicHeader(std::FILE* fp, DicHeaderArray& header);
// Every non-empty bucket's bytes match its node count, lie inside the file,
// and the buckets sum to at most 4 GiB - 1. Sets total to that sum.
bool CheckDicHeader(const DicHeaderArray& header, std::size_t node_bytes,
                    uint64_t file_length, uint32_t& total);
// Child links stay inside the bucket; tail contents inside their text.
bool CheckDicNodes(const unsigned char* root, uint32_t items);
bool CheckTailNodes(const unsigned char* root, uint32_t items,
                    uint64_t cons_length);

enum SegmentResult { kSegmentReady, kSegmentReadFailed, kSegmentCorrupt,
                     kSegmentUnavailable };
// Gets the segment of a .DIC file under key: a new one is filled bucket by
// bucket and its nodes checked (tail nodes against cons_length when
// node_bytes is kTailNodeBytes); a failed fill removes the segment again.
// An existing one only gets its roots. Call under a DicShmLock.
SegmentResult LoadDicSegment(std::FILE* fp, int key,
                             const DicHeaderArray& header,
                             std::size_t node_bytes, uint32_t total,
                             uint64_t cons_length, unsigned char** seg,
                             DicRootArray& roots);



// One tail or compound-noun dictionary: base.DIC into the segment under
// dic_key and base.CON into the one under con_key. 1 on success; 0 for a
// missing file or a short header; -1 for a failed read (the caller releases
// the group). A segment that cannot be had, or a corrupt header or node, ends
// the process with status 255 after "Check the Dictionary version.".
struct SharedDic {
  const char* base;
  int dic_key;
  int con_key;
  DicHeaderArray* header;
  DicRootArray* roots;
  unsigned char** dic_seg;
  unsigned char** con_seg;
  const unsigned char** cons;
  uint32_t* cons_length;
};
int LoadSharedDic(const std::string& dir, const SharedDic& dic);

#endif  // TARVINO_IDX_DICLOADSTEPS_H_

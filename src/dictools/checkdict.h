// The dictionary checker's shared-memory side: the server store's segments,
// keys, fill lock and create-or-attach rule, into the process's
// DictionaryStore, with the checker's own reports and without ending the
// process where the server would. Each loader returns 1 when every segment
// it handles was created and filled or attached, 0 otherwise; a missing main
// dictionary, a failed attach, or the dictionaries' lock held by another
// process past its bound, ends the checker with status 1. One thread.
#ifndef TARVINO_DICTOOLS_CHECKDICT_H_
#define TARVINO_DICTOOLS_CHECKDICT_H_

#include <string>

namespace checkdict {

// 1 created, 0 attached, -1 neither (reported with the id of the segment
// that stands in the way, or -1).
int GetShMem(int key, unsigned size, unsigned char** ptr);
// Zeroes the main and compound-noun headers and roots.
void InitDicHeader();
int LoadMainDic(const char* dir);
// N, P and B: a segment that cannot be had does not stop the others.
int LoadTailDic(const char* dir);
int LoadCNDic(const char* dir);
// Detaches every segment; they stay in the system. Returns 1.
int ClearDic();
// The whole shared load with the store's completion lines; always 1.
int LoadDictionary(const char* dir);

}  // namespace checkdict

// The id of the segment of key, -1 when there is none.
int GetShMemId(int key);

// Says that another process held the dictionaries' lock at path past its
// bound, and ends the process with status 1.
[[noreturn]] void DicLockBusyExit(const std::string& path);

// The checker's shared load with its "Loading Completed" lines; 1 or 0.
int Load_SMDic(const char* dir);

#endif  // TARVINO_DICTOOLS_CHECKDICT_H_

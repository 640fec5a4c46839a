// Rewriters of the checker's library: each reads one dictionary file of dir
// again into its existing segment, attached read-write (GetShMemPtr), under
// the fill lock. They return 1 after the rewrite and 0 when the file cannot
// be opened, its header or contents cannot be read or are unsound, or the
// segment is smaller than the file needs; a rewrite that fails part way
// removes the segment, so the next loader builds it again, and detaches its
// group. No program calls them. They write the process's DictionaryStore;
// one thread.
#ifndef TARVINO_DICTOOLS_UPDATEDIC_H_
#define TARVINO_DICTOOLS_UPDATEDIC_H_

// Attaches the segment of key, whatever its size, read-write; a failed
// attach ends the process with status 1. Returns 1.
int GetShMemPtr(int key, unsigned char** ptr);

int UpdateMAINDic(const char* dir);
int UpdateNTailDic(const char* dir);
int UpdatePTailDic(const char* dir);
int UpdateBTailDic(const char* dir);
int UpdateNTailConDic(const char* dir);
int UpdatePTailConDic(const char* dir);
int UpdateBTailConDic(const char* dir);
int UpdateCNDic(const char* dir);
int UpdateCNDicCON(const char* dir);

#endif  // TARVINO_DICTOOLS_UPDATEDIC_H_

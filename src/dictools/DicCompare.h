// The checker's comparisons of the shared copies (the process's store)
// against the file copies (a second store, FileDictionaries.h), and their
// reports on standard output. Call after both loads succeeded; both stores
// are only read.
#ifndef TARVINO_DICTOOLS_DICCOMPARE_H_
#define TARVINO_DICTOOLS_DICCOMPARE_H_

#include "IDX/MorpAnal/dict/src/DicStore.h"

// 1 when the main dictionaries agree, -1 at the first difference.
int MAINDIC_Compare(const DictionaryStore& shm, const DictionaryStore& file);
// One tail or the compound-noun dictionary's headers and nodes: 1 or 0.
int TAILDIC_SMnBD_Compare(const DicHeaderArray& file_header,
                          const DicRootArray& file_roots,
                          const DicHeaderArray& shm_header,
                          const DicRootArray& shm_roots);
int CNDIC_SMnBD_Compare(const DicHeaderArray& file_header,
                        const DicRootArray& file_roots,
                        const DicHeaderArray& shm_header,
                        const DicRootArray& shm_roots);
// 1; -2, -4, -6 for the nodes and -3, -5, -7 for the content of the noun,
// predicate and boundary tails.
int TAILDIC_Compare(const DictionaryStore& shm, const DictionaryStore& file);
// 1; -8 nodes, -9 content.
int CNDIC_Compare(const DictionaryStore& shm, const DictionaryStore& file);
// The matching-failure line of a code from -1 to -9; nothing for others.
void error_print(int code);

#endif  // TARVINO_DICTOOLS_DICCOMPARE_H_

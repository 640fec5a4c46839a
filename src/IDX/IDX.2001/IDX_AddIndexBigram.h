// The pair step: behind a method's `OrgPostCnt` terms, appends "a^b" for
// every two terms of adjacent words and compatible kinds, up to
// min(postCap, 1,000,000) terms in all. A pair whose key would not fit the
// 256-byte key is not formed. Returns the new count. No state of its own.
#ifndef TARVINO_IDX_IDX_ADDINDEXBIGRAM_H_
#define TARVINO_IDX_IDX_ADDINDEXBIGRAM_H_

#include <cstddef>

#include "IDX/IDX.2001/IDX.h"

int IDX_AddIndexBigram(POSTINFO* PostInfo, int OrgPostCnt,
                       std::size_t postCap = kMaxPostings);

#endif  // TARVINO_IDX_IDX_ADDINDEXBIGRAM_H_

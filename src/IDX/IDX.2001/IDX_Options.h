// The process-global copies of a request's options, written by every
// IDX_MainProc call and read by the index methods during that call. The
// delimiters and ranges point into the caller's option block and are only
// valid while the call runs. Unguarded: one request at a time.
#ifndef TARVINO_IDX_IDX_OPTIONS_H_
#define TARVINO_IDX_IDX_OPTIONS_H_

#include <cstdint>

#include "IDX/IDX.2001/IDX.h"

extern int HighLight;
extern int StemCheck;
extern int IDX_HANJA_PROC_OPTION;
extern int HanjaFlag;
extern int IdxBigram;
extern const char* dels;
extern const char* dCode;
extern const INDEX_OFFSET* idx_offsets;
extern std::uint16_t off_num;
extern int StartWordNum;

// Takes over `opt` for request `req` (delimiters for 104 only, ranges for
// 102 only).
void IDX_SetOptions(unsigned char req, const STRUCT_OPTION_IDX& opt,
                    int startWordNum);

#endif  // TARVINO_IDX_IDX_OPTIONS_H_

// The index-term methods behind IDX_MainProc's requests 102 to 118: each
// turns one section value (NUL-terminated UTF-8) into POSTINFO terms, writes
// at most min(postCap, 1,000,000) of them and returns how many it wrote. The
// as-is and numeric methods trim and filter the value in place. They read
// the option copies of IDX_Options.h and the active stop-word sets, and use
// the tokenizer's and analyser's process-global state: one call at a time.
#ifndef TARVINO_IDX_IDX_INDEXMETHODS_H_
#define TARVINO_IDX_IDX_INDEXMETHODS_H_

#include <cstddef>
#include <cstdint>

#include "IDX/IDX.2001/IDX.h"

int IDX_IndexAsIs(char* SecVal, POSTINFO* PostInfo, std::size_t postCap);
int IDX_IndexAsNumeric(char* SecVal, POSTINFO* PostInfo, std::size_t postCap);
int IDX_IndexByToken(char* SecVal, POSTINFO* PostInfo, std::size_t postCap);
int IDX_IndexByChar(char* SecVal, POSTINFO* PostInfo, std::size_t postCap);
int IDX_IndexByMA(char* SecVal, POSTINFO* PostInfo, std::size_t postCap);
int IDX_IndexAsIsMA(char* SecVal, POSTINFO* PostInfo, std::size_t postCap);
int IDX_IndexByMixChar(char* SecVal, POSTINFO* PostInfo, std::size_t postCap);
int IDX_IndexByMixMA(char* SecVal, POSTINFO* PostInfo, std::size_t postCap);
int IDX_IndexDNA(char* SecVal, POSTINFO* PostInfo, std::size_t postCap);
int IDX_IndexTRDNA(char* SecVal, POSTINFO* PostInfo, std::size_t postCap);
int IDX_IndexProtein(char* SecVal, POSTINFO* PostInfo, std::size_t postCap);

// Trims blanks and newlines at both ends in place and turns inner newlines
// into blanks; 1.
int IDX_FilterSecVal(char* SecVal);
// Removes every byte found in the option copy dCode, in place; 0 without
// change when no dCode is set, else 1.
int RemoveDCode(char* text);
// Lower-cases the ASCII letters of text[0, len). A byte of 0x80 or more is
// stepped over with the byte after it: terms already stored were made so,
// even where that leaves a letter behind a multi-byte character as it was.
void strlower(char* text, std::size_t len);
void strlower(char* text);

#endif  // TARVINO_IDX_IDX_INDEXMETHODS_H_

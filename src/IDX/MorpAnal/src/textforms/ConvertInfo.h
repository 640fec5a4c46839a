// Output tags and text forms of the analyser's morphemes: the tag of a
// dictionary info code (Convert_NumInfo) or of an internal label
// (Convert_StrInfo), the tag and the KS X 1001 text of a tMORP_ITEM, and the
// text record ITF_MORP_ITEM made from one. Pure functions over built-in
// tables, any thread.
#ifndef TARVINO_IDX_CONVERTINFO_H_
#define TARVINO_IDX_CONVERTINFO_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "IDX/MorpAnal/src/MorpRecords.h"

// The tag of one dictionary info code; "unknown" for a code outside the
// table (also 0).
const char* Convert_NumInfo(UWORD info);
// The tag of a label: the exact labels first, then the particle ('J') and
// ending ('E') code lists, blank-separated; "unknown" for anything else.
std::string Convert_StrInfo(std::string_view info);

// The tag of a morpheme: its one label, or the tags of its ninfo codes
// joined by blanks.
std::string MorphemeTag(const tMORP_ITEM& m);
// The text form of a morpheme in out (capacity bytes with the NUL), as
// JohabTextForm; returns the bytes written.
std::size_t MorphemeText(const tMORP_ITEM& m, unsigned char* out, std::size_t capacity);
// The text record of a morpheme: its text form and its tag, the tag cut to
// the record's 31 bytes.
void SetITFMorpheme(ITF_MORP_ITEM& item, const tMORP_ITEM& m);
// Appends the morphemes of r to out as text records, as many as the record's
// 32 take.
void AppendITFMorphemes(ITF_MORP_RESULT& out, const tMORP_RESULT& r);

#endif  // TARVINO_IDX_CONVERTINFO_H_

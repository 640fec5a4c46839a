// The choice of the next entry of a sort by section values: each member's
// next document is a head, and GetTopDocument picks the one that comes first
// (numeric: the first section read as a number; text: a key of 128-byte
// slots, one per section, lower-cased and with Hanja read as Hangul through
// the indexer). -1 when some head has no sections. Uses the indexer's
// process-global state: one call at a time per process.
#ifndef TARVINO_DSERVER_GETTOPDOCUMENT_H_
#define TARVINO_DSERVER_GETTOPDOCUMENT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Cdocument_t.h"

// One member's next document during the merge by section values.
struct _TopDoc {
  int32_t member = 0;  // index in the member list
  Cdocument_t document;
};

inline constexpr std::size_t kSortSlotBytes = 128;

// The index in `heads` of the head that comes first (order true: greatest
// first); equal keys go to the lowest index. The text branch prepares the
// section values of the given heads in place.
int GetTopDocument(bool order, int sorting_key_type, std::vector<_TopDoc>& heads);

// Adds 32 to every byte "A" to "Z"; every other byte stays.
void StrToLower(std::string& text);
// The text with its Hanja read as Hangul, when the indexer yields a term.
void Hanja2Hangul(std::string& text);

// A section value as it stands in its slot: lower-cased, Hanja read as
// Hangul, and over 128 bytes cut to 127. Converts only the bytes that can
// reach the slot, so a value of any length costs the same.
void PrepareSortValue(std::string& value);

// The text key of a document: `slots` slots of 128 bytes, each holding the
// prepared value of the section at its position and blanks after it.
std::string SortKey(const Cdocument_t& document, std::size_t slots);

// The number at the start of a value (blanks skipped, decimal with an
// optional sign and exponent), in single precision; 0 when there is none.
float SortNumber(const std::string& value);

#endif  // TARVINO_DSERVER_GETTOPDOCUMENT_H_

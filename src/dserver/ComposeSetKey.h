// The set key: the text that names a stored search in the result-set store,
// made of the request's query, method, operator and tables (or source set,
// or sort sections) joined by kSetKeySeparator. Pure functions; thread-safe.
#ifndef TARVINO_DSERVER_COMPOSESETKEY_H_
#define TARVINO_DSERVER_COMPOSESETKEY_H_

#include <string>
#include <vector>

#include "common/Cparameter_t.h"

inline constexpr const char* kSetKeySeparator = "<:>";

// The key of a "RETRIEVE", "RETRIEVE_IN_RESULT" or "SORT_BY_SECTION"
// request; empty for any other kind.
std::string ComposeSetKey(const Cparameter_t& request, const std::string& kind);

// Reads a key back: field 1 the query, fields 2 and 3 the method and the
// space operator, field 4 skipped, every later field appended to `names`
// (emptied first). A field without its separator is not read.
void DecomposeSetKey(const std::string& key, std::string& query,
                     std::vector<std::string>& names, int& method,
                     int& space_operator);

// 0 when no text that enters a key holds the separator; otherwise -1005 with
// the catalogue's text in the answer. A separator inside a field would let
// one search's key be spelt by another, planting its result under it.
int CheckSetKeyFields(const Cparameter_t& request, Cparameter_t& answer);

#endif  // TARVINO_DSERVER_COMPOSESETKEY_H_

/*
 * Parses variant lines into rows of three lists and finds a row by binary search. Each row's key
 * is the first token of its line; the code points after it go to the list named by the latest tag.
 * Nothing here sorts the rows, so GetHanjaVariantInfo depends on the file's own ascending order.
 */
#include "IDX/IDX.2001/HanjaVariantTable.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "IDX/IDX.2001/HanjaTableFile.h"

std::vector<HVARIANT> HVariant_Tbl;
int VT_num = 0;

namespace {

constexpr std::string_view kSeparators = " \t\r\n";

std::string_view NextToken(std::string_view& line) {
  const std::size_t start = line.find_first_not_of(kSeparators);
  if (start == std::string_view::npos) {
    line = {};
    return {};
  }
  line.remove_prefix(start);
  // find_first_of gives npos for the last token of a line without a newline; min turns that into
  // the rest of the line.
  const std::size_t end = std::min(line.find_first_of(kSeparators), line.size());
  const std::string_view token = line.substr(0, end);
  line.remove_prefix(end);
  return token;
}

std::optional<std::uint32_t> ParseCode(std::string_view token) {
  std::size_t used = 0;
  const auto code = ParseUPlusCode(token, 6, &used);
  // The whole token must be the code point: "U+4E00x" stops after 6 of 7 bytes and is refused.
  if (!code || used != token.size()) return std::nullopt;
  return code;
}

// Appends to a list; beyond nine entries the rest is dropped, so the end
// mark always fits.
void Append(std::uint32_t* list, std::size_t& count, std::uint32_t code) {
  if (count < kVariantListMax) list[count++] = code;
}

}  // namespace

namespace {
DeferredTableFile deferred;
}  // namespace

void DeferHanjaVariantTable(std::string_view dir, const char* name) {
  deferred.Defer(dir, name);
}

int LoadHanjaVariantTable(const char* path) {
  deferred.Forget();
  HVariant_Tbl.clear();
  VT_num = 0;
  // The list a code point goes to is the latest tag's, also across lines.
  char current = 0;
  const bool opened = ForEachHanjaTableLine(path, [&](std::string_view line) {
    std::string_view first = NextToken(line);
    // A blank line ends the reading of the table, and the load still counts as successful.
    if (first.empty()) return false;
    if (HVariant_Tbl.size() >= kVariantRowsMax) return false;
    const auto code = ParseCode(first);
    if (!code) return true;
    HVARIANT row;
    row.h_code = *code;
    std::size_t t = 0, v = 0, s = 0;
    for (std::string_view token = NextToken(line); !token.empty();
         token = NextToken(line)) {
      if (token == "$T" || token == "$V" || token == "$S") {
        current = token[1];
        continue;
      }
      const auto variant = ParseCode(token);
      if (!variant) continue;
      switch (current) {
        // "U+4E00 $S U+5B57 U+5B78" makes S_val 0x5B57, 0x5B78, kVariantEnd, while T_val and V_val
        // hold just the end mark.
        case 'T': Append(row.T_val, t, *variant); break;
        case 'V': Append(row.V_val, v, *variant); break;
        case 'S': Append(row.S_val, s, *variant); break;
        default: break;  // before any tag: belongs to no list
      }
    }
    // Append stops each count at nine, so these indexes stay within the ten slots.
    row.T_val[t] = row.V_val[v] = row.S_val[s] = kVariantEnd;
    HVariant_Tbl.push_back(row);
    ++VT_num;
    return true;
  });
  return opened ? 1 : 0;
}

int compareHanjaCode(const void* a, const void* b) {
  const auto x = static_cast<const HVARIANT*>(a)->h_code;
  const auto y = static_cast<const HVARIANT*>(b)->h_code;
  // Compared rather than subtracted, as an unsigned difference would lose its sign.
  return x < y ? -1 : (x > y ? 1 : 0);
}

// The result points into HVariant_Tbl, so another load invalidates it.
const HVARIANT* GetHanjaVariantInfo(std::uint32_t code) {
  deferred.LoadIfDeferred(LoadHanjaVariantTable);
  if (HVariant_Tbl.empty()) return nullptr;
  HVARIANT key;
  // The comparison reads h_code alone, so the key's lists can stay zero.
  key.h_code = code;
  return static_cast<const HVARIANT*>(
      std::bsearch(&key, HVariant_Tbl.data(), HVariant_Tbl.size(),
                   sizeof(HVARIANT), compareHanjaCode));
}

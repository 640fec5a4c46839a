// The Hanja variant table, loaded from "hv_table": for a Hanja, its T, V and
// S lists of related code points, each ended by kVariantEnd. Rows keep the
// file's (ascending) order; lookups are binary searches. Loading resets the
// table first and returns 1, or 0 when the file cannot be opened.
// Process-global and unguarded: one caller at a time.
#ifndef TARVINO_IDX_HANJAVARIANTTABLE_H_
#define TARVINO_IDX_HANJAVARIANTTABLE_H_

#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr std::uint32_t kVariantEnd = 999999;
inline constexpr std::size_t kVariantListMax = 9;
inline constexpr std::size_t kVariantRowsMax = 11877;

struct HVARIANT {
  std::uint32_t h_code = 0;
  std::uint32_t T_val[kVariantListMax + 1] = {};
  std::uint32_t V_val[kVariantListMax + 1] = {};
  std::uint32_t S_val[kVariantListMax + 1] = {};
};

extern std::vector<HVARIANT> HVariant_Tbl;
extern int VT_num;

int LoadHanjaVariantTable(const char* path);
// Loads dir/name at the first lookup instead (HanjaTableFile.h says why).
void DeferHanjaVariantTable(std::string_view dir, const char* name);
// The row of `code`, or nullptr.
const HVARIANT* GetHanjaVariantInfo(std::uint32_t code);
// bsearch/qsort order of two HVARIANT rows by h_code.
int compareHanjaCode(const void* a, const void* b);

#endif  // TARVINO_IDX_HANJAVARIANTTABLE_H_

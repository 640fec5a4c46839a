#include "IDX/MorpAnal/src/SusaSearch.h"

#include <algorithm>
#include <string_view>

namespace {

std::string_view RowText(const tSUSAWORD& row) {
  return {reinterpret_cast<const char*>(row.Str), 2u * row.len};
}

}  // namespace

int SusaSearch(const char* word, int* dic_ret, int* dic_ret_idx) {
  *dic_ret_idx = 0;
  const std::string_view text(word);
  if (text.size() >= 2) {
    const auto first = static_cast<std::uint16_t>(static_cast<UBYTE>(text[0]) << 8 |
                                                   static_cast<UBYTE>(text[1]));
    for (const tSUSAINDEX& index : SusaWordsIndex) {
      if (index.fChar != first) continue;
      // A row longer than the rest of the text does not match.
      for (int r = index.idx; r < index.idx + index.num; ++r)
        if (text.starts_with(RowText(SusaWords[r]))) dic_ret[(*dic_ret_idx)++] = r;
      break;
    }
    if (*dic_ret_idx > 0) return 1;
  }
  // 수 has its row but no way in: only these two stand alone.
  for (int r : {kSusaMyeotRow, kSusaYeoreoRow}) {
    if (!text.starts_with(RowText(SusaWords[r]))) continue;
    dic_ret[0] = r;
    *dic_ret_idx = 1;
    return 2;
  }
  return 0;
}

int SusaUnitSearch(const HANGUL* hword, int hword_len, UWORD* idx) {
  for (auto row = DanWiNoun.rbegin(); row != DanWiNoun.rend(); ++row) {
    if (row->len > hword_len || !std::equal(row->jStr, row->jStr + row->len, hword))
      continue;
    *idx = row->idx;
    return row->len;
  }
  *idx = 0;
  return 0;
}

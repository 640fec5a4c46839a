/*
 * Turns the analyser's index words into UTF-8 terms and numbers them path by path, moving the
 * caller's counter only after the loop, when the highest number is known.
 */
#include "IDX/IDX.2001/IDX_AnalysedTerms.h"

#include <algorithm>

#include "IDX/IDX.2001/Johab.h"
#include "IDX/IDX.2001/StopWordSet.h"

bool IDX_AnalysedTerms(TermWriter& out, const JO_INDEX_WORD& index,
                       std::string_view token, bool hangul, std::uint32_t* word) {
  const std::uint32_t first = *word;
  std::uint32_t next = first;
  std::uint32_t highest = first;
  int written = 0;
  bool has_token = false;
  int prev_loc = -1;
  char key[4 * kMaxIndexUnits + 1];
  for (int i = 0; i < index.nIndex; ++i) {
    const JO_INDEX_ITEM& item = index.IDX[i];
    if (item.str_len == 0) continue;
    std::size_t len = 0;
    for (int u = 0; u < item.str_len && u < kMaxIndexUnits; ++u) {
      len += CodePointToUtf8(johab_to_ucs2(item.str[u].j_code), key + len);
    }
    const std::string_view term(key, len);
    // A lone index word that is a stop word goes, unless it is a single
    // syllable.
    if (hangul && item.str_len > 1 && index.nIndex == 1 &&
        IDX_FindStopWord(term) != 0) {
      continue;
    }
    if (len > kPostKeyBytes) continue;
    if (prev_loc != -1 && item.loc != prev_loc) next = first;
    prev_loc = item.loc;
    if (!out.Add(term, item.loc, next)) return false;
    // With first at 5, a path of two terms takes 5 and 6 and a following path of one term takes 5;
    // highest stays 6, so *word ends at 7.
    highest = written == 0 ? next : std::max(highest, next);
    ++next;
    ++written;
    if (term == token) has_token = true;
  }
  if (written > 0) *word = highest + 1;
  // A lone stop word skipped above also ends up here, since the loop then wrote nothing.
  if (hangul && !has_token) {
    if (!out.Add(token, kUnanalysedWordKind, first)) return false;
    if (written == 0) *word = first + 1;
  }
  return true;
}

/*
 * Keeps word lists in a fixed array of slots, and the active ones as a list of slot numbers. Both
 * ways of registering copy the words into a vector and pass it to Register, which makes its checks
 * before it changes a slot. IDX_FindStopWord then searches the active slots one after another.
 * Discarding empties a slot without moving the others, so slot numbers already stored keep their
 * meaning.
 */
#include "IDX/IDX.2001/StopWordSet.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

std::array<SW_SET, kMaxStopWordSets> StopWordSet;
// Discarding does not lower this; the emptied slot stays below it as a hole to be reused.
int SW_Set_Num = 0;
// Only the first AS_Num entries count; what lies behind them is left over.
std::array<int, kMaxStopWordSets> ActiveStopWordIdx;
int AS_Num = 0;

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Calls `take` with each word of `text`, in order.
template <typename Take>
void ForEachWord(std::string_view text, Take take) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    if (i > start) take(text.substr(start, i - start));
  }
}

// Takes the words as the set `name`; see RegisterStopWordSet.
int Register(std::string_view name, std::vector<SW_ITEM> words) {
  // Asked first, so a known name gives 2 even when the words that come with it would be refused.
  if (FindStopWordID(name)) return 2;
  if (name.size() >= kStopWordBytes || words.empty()) return 0;
  for (const SW_ITEM& w : words) {
    if (w.s_word.size() >= kStopWordBytes) return 0;
  }
  const int slot = ReturnUnusedStopWordSetIndex();
  // Without a hole the slot is SW_Set_Num, which lies past the array once all are taken.
  if (slot >= kMaxStopWordSets) return 0;
  SW_SET& set = StopWordSet[slot];
  set.sw_item = std::move(words);
  set.ID.assign(name);
  // A reused hole is already counted; only a slot at the end moves the mark.
  if (slot == SW_Set_Num) ++SW_Set_Num;
  return 1;
}

bool InSet(const SW_SET& set, std::string_view word) {
  // By halves over the words as given: a list out of order may miss words.
  int lo = 0;
  int hi = static_cast<int>(set.sw_item.size()) - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    // Compares bytes as unsigned values, so a list has to be in byte order, with ASCII capitals
    // before small letters.
    const int c = word.compare(set.sw_item[mid].s_word);
    if (c == 0) return true;
    if (c < 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return false;
}

}  // namespace

int RegisterStopWordSet(std::string_view text, std::string_view name) {
  if (text.size() >= kStopWordTextBytes) return 0;
  try {
    std::vector<SW_ITEM> words;
    words.reserve(CountSW(text));
    ForEachWord(text, [&](std::string_view w) {
      words.push_back(SW_ITEM{std::string(w)});
    });
    return Register(name, std::move(words));
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int RegisterStopWordSetArr(std::string_view name, const char* const* words,
                           int count) {
  if (words == nullptr || count <= 0) return 0;
  try {
    std::vector<SW_ITEM> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
      // One null entry refuses the whole list, and nothing is registered.
      if (words[i] == nullptr) return 0;
      // Never read further than a word may be long.
      const std::size_t len = strnlen(words[i], kStopWordBytes);
      // An overlong word arrives cut to exactly kStopWordBytes bytes, which is still too long for
      // Register, so the list is refused rather than stored with a shortened word.
      items.push_back(SW_ITEM{std::string(words[i], len)});
    }
    return Register(name, std::move(items));
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int RegisterSWSet(const char* name, const char* const* words, int count) {
  if (name == nullptr) return 0;
  return RegisterStopWordSetArr(
      std::string_view(name, strnlen(name, kStopWordBytes)), words, count);
}

int DiscardStopWordSet(std::string_view name) {
  const int slot = FindStopWordSet(name);
  if (slot < 0) return 0;
  StopWordSet[slot] = SW_SET{};
  // A later registration may reuse the slot: it must not come in active.
  const auto end = std::remove(ActiveStopWordIdx.begin(),
                               ActiveStopWordIdx.begin() + AS_Num, slot);
  // The others keep their order: with 2, 5, 2 active, discarding slot 2 leaves 5 and AS_Num 1.
  AS_Num = static_cast<int>(end - ActiveStopWordIdx.begin());
  return 1;
}

int ActivateStopWordSet(std::string_view name) {
  const int slot = FindStopWordSet(name);
  if (slot < 0) return 0;
  ActiveStopWordIdx[0] = slot;
  AS_Num = 1;
  return 1;
}

int ActivateStopWordSets(const char* const* names, int count) {
  // The old list goes first, so null or unknown names alone leave no set active, and the result is
  // still 1.
  AS_Num = 0;
  for (int i = 0; names != nullptr && i < count; ++i) {
    if (names[i] == nullptr || AS_Num == kMaxStopWordSets) continue;
    const int slot = FindStopWordSet(
        std::string_view(names[i], strnlen(names[i], kStopWordBytes)));
    if (slot >= 0) ActiveStopWordIdx[AS_Num++] = slot;
  }
  return 1;
}

int ActivateSWSet(const char* const* names, int count) {
  return ActivateStopWordSets(names, count);
}

int DeActivateStopWordSets() {
  AS_Num = 0;
  return 1;
}

int DeActivateSWSet() { return DeActivateStopWordSets(); }

int IDX_FindStopWord(std::string_view word) {
  // Registration refuses words this long, so no set can hold one.
  if (word.size() >= kStopWordBytes) return 0;
  for (int i = 0; i < AS_Num; ++i) {
    if (InSet(StopWordSet[ActiveStopWordIdx[i]], word)) return 1;
  }
  return 0;
}

void InitStopWordSet() { CloseStopWordSet(); }

void CloseStopWordSet() {
  // Slots from SW_Set_Num on were never used: clearing them, or counters
  // that are 0 already, would only fault their pages into every request
  // process.
  for (int i = 0; i < SW_Set_Num; ++i) StopWordSet[i] = SW_SET{};
  if (SW_Set_Num != 0) SW_Set_Num = 0;
  if (AS_Num != 0) AS_Num = 0;
}

int GetStopWordSetIDs(std::string* ids) {
  ids->clear();
  int n = 0;
  for (int i = 0; i < SW_Set_Num; ++i) {
    // Holes left by discarded sets are passed over and not counted.
    if (StopWordSet[i].sw_item.empty()) continue;
    if (n++ > 0) *ids += ' ';
    *ids += StopWordSet[i].ID;
  }
  return n;
}

bool FindStopWordID(std::string_view name) {
  return FindStopWordSet(name) >= 0;
}

int FindStopWordSet(std::string_view name) {
  for (int i = 0; i < SW_Set_Num; ++i) {
    const SW_SET& set = StopWordSet[i];
    // A free slot has an empty ID, so without the test for words an empty name would find it.
    if (!set.sw_item.empty() && set.ID == name) return i;
  }
  return -1;
}

int ReturnUnusedStopWordSetIndex() {
  for (int i = 0; i < SW_Set_Num; ++i) {
    if (StopWordSet[i].sw_item.empty()) return i;
  }
  // May equal kMaxStopWordSets, so the result must be checked before it is used as an index.
  return SW_Set_Num;
}

int CountSW(std::string_view text) {
  int n = 0;
  ForEachWord(text, [&](std::string_view) { ++n; });
  return n;
}

// Negative, 0 or positive, in the same order that InSet relies on.
int compare_switem(const SW_ITEM& a, const SW_ITEM& b) {
  return a.s_word.compare(b.s_word);
}

std::string ConvertSTRtoSWID(const char* block) {
  const std::string_view field(block, strnlen(block, kStopWordBytes));
  // Without a blank the whole field is the name; a blank in first place gives an empty name.
  return std::string(field.substr(0, field.find(' ')));
}

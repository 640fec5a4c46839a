// Named stop-word sets: index builders register lists of words under a
// name and activate some of them; the index methods then leave out every
// token IDX_FindStopWord finds in an active set. Up to 100 sets live in the
// process until discarded or until the indexer closes. Operations return 1
// on success and 0 on failure (registration 2 for a name already there).
// Process-global and unguarded: one caller at a time.
#ifndef TARVINO_IDX_STOPWORDSET_H_
#define TARVINO_IDX_STOPWORDSET_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Names and words are shorter than this many bytes.
inline constexpr std::size_t kStopWordBytes = 256;
inline constexpr int kMaxStopWordSets = 100;
// A word-list text is shorter than this many bytes.
inline constexpr std::size_t kStopWordTextBytes = 100000;

struct SW_ITEM {
  std::string s_word;
};

// A set without words is a free slot.
struct SW_SET {
  std::vector<SW_ITEM> sw_item;
  std::string ID;
};

extern std::array<SW_SET, kMaxStopWordSets> StopWordSet;
// Slots 0 to SW_Set_Num - 1 have been used.
extern int SW_Set_Num;
extern std::array<int, kMaxStopWordSets> ActiveStopWordIdx;
extern int AS_Num;

// Registers the words of `text` (split at blanks, tabs and line feeds, kept
// in the order given: lookups search them by halves, so an unsorted list
// may miss words) under `name`. 1 registered, 2 the name was there already
// (nothing changes), 0 refused: no word, no free slot, a name or word of
// 256 bytes or more, or a text of 100,000 bytes or more.
int RegisterStopWordSet(std::string_view text, std::string_view name);
// Frees the set and takes it out of the active list. 0 for an unknown name.
int DiscardStopWordSet(std::string_view name);
// Makes the set the only active one; 0 for an unknown name, and the active
// list stays as it was.
int ActivateStopWordSet(std::string_view name);
int DeActivateStopWordSets();
// 1 when the word is in an active set.
int IDX_FindStopWord(std::string_view word);
void InitStopWordSet();
void CloseStopWordSet();

// The same for callers that hold the words one by one.
int RegisterSWSet(const char* name, const char* const* words, int count);
int RegisterStopWordSetArr(std::string_view name, const char* const* words,
                           int count);
// Activates exactly the named sets that exist, in the order given.
int ActivateSWSet(const char* const* names, int count);
int ActivateStopWordSets(const char* const* names, int count);
int DeActivateSWSet();
// The names of the sets that hold words, in slot order, one blank apart;
// returns how many.
int GetStopWordSetIDs(std::string* ids);

bool FindStopWordID(std::string_view name);
int FindStopWordSet(std::string_view name);
int ReturnUnusedStopWordSetIndex();
// How many words a text splits into.
int CountSW(std::string_view text);
int compare_switem(const SW_ITEM& a, const SW_ITEM& b);
// A request block's set name: up to its first blank, at most 256 bytes.
std::string ConvertSTRtoSWID(const char* block);

#endif  // TARVINO_IDX_STOPWORDSET_H_

// The handler of SORT_BY_SECTION: each member sorts its own part of a stored
// set, and the members' sorted hits are merged by the same section values
// into a set of its own, which a repeated sort reuses.
#include <algorithm>
#include <iostream>

#include "dserver/ComposeSetKey.h"
#include "dserver/DO_dErrorCheck.h"
#include "dserver/dSETSTAT_t.h"
#include "common/IconvString.h"
#include "dserver/MergeResults.h"
#include "dserver/SearchSteps.h"
#include "dserver/dserver_handlers.h"
#include "dserver/set_m.h"

namespace {

// The key as EUC-KR for the log. ASCII reads the same in both, so the
// converter (a module load in each request process) is used only when the
// key needs it.
std::string PrintedKey(const std::string& key) {
  const bool ascii = std::all_of(key.begin(), key.end(),
                                 [](unsigned char c) { return c < 0x80; });
  return ascii ? key.substr(0, key.find('\0')) : UECONVCODE(key);
}

bool Lacking(const std::string& stats) {
  std::vector<dSETSTAT_t> items;
  return CheckSetStats(stats, items);
}

// The stored sort answers when its source lacks no member's part and the
// sort itself lacks none: a member left out of an earlier sort (it was down
// or busy) would otherwise stay out of every later one.
int ReuseStoredSort(const std::string& key, const SetMetaRecord& source,
                    Cparameter_t& answer, bool& reused) {
  reused = false;
  unsigned set_number = 0;
  if (int rc = FindStoredSet(key, answer, set_number)) return rc;
  if (set_number == 0 || Lacking(source.server_stats)) return 0;
  SetMetaRecord sorted;
  Cparameter_t unused;
  reused = ReadSetMeta(set_number, sorted, unused) == 0 &&
           !Lacking(sorted.server_stats);
  return 0;
}

}  // namespace

int DO_dSortBySection(Cparameter_t& request, Cparameter_t& answer) {
  SetMetaRecord source;
  if (int rc = ReadSetMeta(request.SET_ID, source, answer)) return rc;

  Cparameter_t keyed = request;
  DecomposeSetKey(source.set_key, keyed.QUERY, keyed.TABLE_NAME, keyed.METHOD,
                  keyed.SPACE_OPERATOR);
  if (int rc = CheckSetKeyFields(keyed, answer)) return rc;
  const std::string key = ComposeSetKey(keyed, "SORT_BY_SECTION");
  std::cout << "d key:" << PrintedKey(key) << std::endl;

  bool reused = false;
  if (int rc = ReuseStoredSort(key, source, answer, reused)) return rc;
  if (reused) return 0;

  std::vector<dt_Request_t> members =
      SourceSetRequests(source.server_stats, "SORT_BY_SECTION", request);
  if (int result;
      !AskMembersForSearch(members, request, answer, true, result))
    return result;

  std::string stats;
  ComposeServerStats(members, stats);
  uint64_t total = 0, estimated = 0;
  for (const dt_Request_t& member : members) {
    total += member.response.TOTAL_DF;
    estimated += member.response.ESTIMATED_TOTAL_DF;
  }
  std::vector<dset_post_t> entries;
  MergeSortBySectionResults(members, entries);
  if (entries.size() < total) total = estimated = entries.size();
  answer.TOTAL_DF = SaturatedTotal(total);
  answer.ESTIMATED_TOTAL_DF = SaturatedTotal(estimated);
  return InsertMergedSet(key, source.extended_query, entries, stats,
                         "set_id=", answer);
}

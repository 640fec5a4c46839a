/*
 * Holds the steps a search is built from: look for a stored set, ask the members, fold their
 * answers, then merge and store the result. ReuseStoredSet comes first, and only when it reports
 * no reuse do the members need asking. AskMembersForSearch then runs the fan-out and its checks,
 * and StoreMergedSet merges what came back and inserts it. Errors travel in the answer's ERRCODE,
 * so a return value of 0 alone does not mean success.
 */
#include "dserver/SearchSteps.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iostream>
#include <limits>

#include "dserver/CheckDirtySet.h"
#include "dserver/DO_dErrorCheck.h"
#include "dserver/dSETSTAT_t.h"
#include "dserver/MergeResults.h"
#include "dserver/PLOX_t.h"
#include "common/TarvinoError.h"
#include "dserver/dRequest_t.h"
#include "dserver/ServerConfig.h"
#include "dserver/set_m.h"

namespace {

int Fail(Cparameter_t& answer, int code, const std::string& text) {
  answer.ERRCODE = code;
  answer.ERRMSG = text;
  return code;
}

}  // namespace

// 5,000,000,000 becomes 4,294,967,295, where a bare cast would wrap to 705,032,704.
uint32_t SaturatedTotal(uint64_t value) {
  return static_cast<uint32_t>(
      std::min<uint64_t>(value, std::numeric_limits<uint32_t>::max()));
}

int ReadSetMeta(unsigned set_number, SetMetaRecord& meta, Cparameter_t& answer) {
  // Without an open store `dsetm` is null, and a fixed code stands in for the store's own.
  const int rc =
      dsetm ? dsetm->Set_meta(set_number, meta.entry_count,
                              meta.estimated_total, meta.set_key,
                              meta.extended_query, meta.word, meta.server_stats)
            : -8103;
  return rc == 0 ? 0 : Fail(answer, rc, "Failed to Set_meta");
}

int FindStoredSet(const std::string& key, Cparameter_t& answer,
                  unsigned& set_number) {
  set_number = 0;
  unsigned entries = 0, estimated = 0;
  const int rc =
      dsetm ? dsetm->Set_find(key, set_number, entries, estimated) : -8100;
  if (rc != 0) return Fail(answer, rc, "Failed to Set_find");
  // Number 0 means that no set has this key; the answer is then left untouched.
  if (set_number == 0) return 0;
  answer.SET_ID = set_number;
  answer.TOTAL_DF = entries;
  answer.ESTIMATED_TOTAL_DF = estimated;
  answer.ERRCODE = 0;
  return 0;
}

int ReuseStoredSet(const std::string& key, Cparameter_t& answer, bool& reused,
                   const char* label) {
  reused = false;
  unsigned set_number = 0;
  // A hit fills the answer before its freshness is known. If the set turns out unusable, those
  // totals stay there until a new search overwrites them.
  if (int rc = FindStoredSet(key, answer, set_number)) return rc;
  if (set_number == 0) return 0;

  SetMetaRecord meta;
  if (int rc = ReadSetMeta(set_number, meta, answer)) return rc;
  std::vector<dSETSTAT_t> items;
  // Statistics that cannot be used are no error: `reused` stays false and the caller searches
  // again.
  if (CheckSetStats(meta.server_stats, items)) return 0;
  if (label != nullptr) std::cout << label << set_number << " ";
  reused = !CheckDirtySet(items);
  return 0;
}

int RunFanOut(std::vector<dt_Request_t>& members, Cparameter_t& answer,
              std::string* query) {
  std::cout << "########## DO_dRetrieve::retrieve starts..." << std::endl;
  const int rc = dRequest_t::retrieve(
      members, std::chrono::steady_clock::now() + MemberTimeout(), query);
  std::cout << "########## DO_dRetrieve::retrieve ends..." << std::endl;
  if (rc == 0) return 0;
  Fail(answer, -7013, TarvinoError::GetErrorMsg(-7013));
  // Any failure puts -7013 in the answer, but only code 1 is also returned. For the others the
  // result is 0, so callers have to test ERRCODE as well.
  return rc == 1 ? -7013 : 0;
}

// False means the caller stops and returns `result`, which may be 0 with the error held in the
// answer.
bool AskMembersAndFold(std::vector<dt_Request_t>& members,
                       const Cparameter_t& request, Cparameter_t& answer,
                       bool look_again, int& result, std::string* query) {
  result = RunFanOut(members, answer, query);
  if (result != 0 || answer.ERRCODE != 0) return false;
  const int folded = DO_dErrorCheck(members, request, answer);
  return GoOnAfterFold(members, folded, answer, look_again);
}

bool AskMembersForSearch(std::vector<dt_Request_t>& members,
                         const Cparameter_t& request, Cparameter_t& answer,
                         bool look_again, int& result, std::string* query) {
  if (!AskMembersAndFold(members, request, answer, look_again, result, query))
    return false;
  // Reached only when the fold lets the search go on; an answer from no member at all then still
  // ends it.
  return !FailWhenNoMemberAnswered(members, answer);
}

int StoreMergedSet(const std::string& key, std::vector<dt_Request_t>& members,
                   const StoreStep& step, Cparameter_t& answer) {
  std::string stats;
  ComposeServerStats(members, stats);
  uint64_t total = 0, estimated = 0;
  // A member may echo a long query: each echo is held once, in the answer.
  std::size_t extended = 0;
  // The tags around each echo take 46 characters, which leaves 18 of the 64 for the server id. One
  // reservation therefore covers all the appends below, with no regrowth and copying of long text.
  for (const dt_Request_t& member : members)
    extended += member.response.EXTENDED_QUERY.size() + 64;
  // Swapping with an empty string gives the old buffer back, which clear() would not do.
  std::string().swap(answer.EXTENDED_QUERY);
  answer.EXTENDED_QUERY.reserve(extended);
  for (dt_Request_t& member : members) {
    total += member.response.TOTAL_DF;
    estimated += member.response.ESTIMATED_TOTAL_DF;
    if (step.print_estimates)
      std::cout << "reqIter->p_out.estimated_total_df="
                << member.response.ESTIMATED_TOTAL_DF << std::endl;
    answer.EXTENDED_QUERY += "<Extended_Query server_id=\"";
    answer.EXTENDED_QUERY += std::to_string(member.server_id);
    answer.EXTENDED_QUERY += "\">";
    answer.EXTENDED_QUERY += member.response.EXTENDED_QUERY;
    answer.EXTENDED_QUERY += "</Extended_Query>";
    // The member's echo is released as soon as it is copied, so nothing later may read it from the
    // member.
    std::string().swap(member.response.EXTENDED_QUERY);
  }
  std::vector<dset_post_t> entries;
  if (step.boolean_merge)
    MergeBooleanResults(step.order, members, entries);
  else
    MergeVectorResults(members, entries);
  // Members reporting 70 and 50 with 100 merged entries give 100, so the total never exceeds what
  // is stored. The estimate is not cut this way. Both sums are kept in 64 bits, so they are capped
  // only here.
  answer.TOTAL_DF = SaturatedTotal(std::min<uint64_t>(total, entries.size()));
  answer.ESTIMATED_TOTAL_DF = SaturatedTotal(estimated);
  // The extended query is passed by reference out of the same answer, so InsertMergedSet must not
  // change that field before the store has read it.
  return InsertMergedSet(key, answer.EXTENDED_QUERY, entries, stats,
                         step.label, answer);
}

int InsertMergedSet(const std::string& key, const std::string& extended,
                    const std::vector<dset_post_t>& entries,
                    const std::string& stats, const char* label,
                    Cparameter_t& answer) {
  unsigned set_number = 0;
  // ESTIMATED_TOTAL_DF is stored with the set, so the caller has to fill it in before this call.
  const int rc = dsetm ? dsetm->Set_insert(key, extended,
                                           answer.ESTIMATED_TOTAL_DF, entries,
                                           "", stats, set_number)
                       : -8101;
  std::cout << label << set_number << ", df=" << answer.TOTAL_DF
            << ", est_df=" << answer.ESTIMATED_TOTAL_DF << std::endl;
  if (rc == 0) {
    answer.SET_ID = set_number;
  } else {
    std::cout << set_m::err_msg(rc) << std::endl;
    Fail(answer, rc, set_m::err_msg(rc));
  }
  // A failed insert also ends with 0; SET_ID is then not set here, and ERRCODE tells the caller.
  return 0;
}

// Steps shared by the handlers that ask the members: the reuse check of a
// stored set, the fan-out with its failure answer, and the summing, merging
// and storing of a search's result.
// Each fills the answer's ERRCODE/ERRMSG on failure. Main thread of a request
// process only (the store and the directory are not for the fan-out threads).
#ifndef TARVINO_DSERVER_SEARCHSTEPS_H_
#define TARVINO_DSERVER_SEARCHSTEPS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/Cparameter_t.h"
#include "dserver/dset_post_t.h"
#include "dserver/dt_Request_t.h"
#include "dserver/set_records.h"

// Reads a stored set's meta record: 0, or the store's code with
// "Failed to Set_meta" in the answer.
int ReadSetMeta(unsigned set_number, SetMetaRecord& meta, Cparameter_t& answer);

// Looks the key up; when found, the answer holds the stored set's id and
// totals. 0 (`set_number` 0 when not found), or the store's code after
// "Failed to Set_find".
int FindStoredSet(const std::string& key, Cparameter_t& answer,
                  unsigned& set_number);

// Looks the key up. Found and whole (every member has its part, none reports
// a change): the answer holds the stored set's id and totals and `reused` is
// true. Returns 0, or the store's code after "Failed to Set_find" or
// "Failed to Set_meta". `label` is printed before the dirty check.
int ReuseStoredSet(const std::string& key, Cparameter_t& answer, bool& reused,
                   const char* label = nullptr);

// Runs the member requests, `query` (when given) being the QUERY of every
// one (see dRequest_t::retrieve). 0 when every request ran; otherwise -7013
// in the answer (some member was never asked, so no result may be
// complete), returned only when no member was asked at all.
int RunFanOut(std::vector<dt_Request_t>& members, Cparameter_t& answer,
              std::string* query = nullptr);

// Runs the member requests and folds their errors (`look_again` as in
// GoOnAfterFold). True: go on with the members' answers. False: the handler
// ends now and returns `result`, the answer holding any error.
bool AskMembersAndFold(std::vector<dt_Request_t>& members,
                       const Cparameter_t& request, Cparameter_t& answer,
                       bool look_again, int& result,
                       std::string* query = nullptr);

// AskMembersAndFold for the searches (RETRIEVE, RETRIEVE_IN_RESULT,
// SORT_BY_SECTION): members left out for being down or busy must not read as
// "no match" when they were all there was to ask, so a search that no
// member answered ends too, with the first member's folded error and
// `result` 0, and nothing is stored.
bool AskMembersForSearch(std::vector<dt_Request_t>& members,
                         const Cparameter_t& request, Cparameter_t& answer,
                         bool look_again, int& result,
                         std::string* query = nullptr);

// How a search's merged result is made and announced.
struct StoreStep {
  bool boolean_merge;       // concatenation; otherwise by weight
  bool order;               // reverse member order for concatenation
  const char* label;        // printed before the set number
  bool print_estimates;     // print each member's estimate while summing
};

// Sums the members' totals, merges their hits, stores the set under the key
// with the server-stats text and answers SET_ID, TOTAL_DF,
// ESTIMATED_TOTAL_DF and the Extended_Query fragments, each member's
// extended query moved into them. Always 0; a store failure is left in the
// answer.
int StoreMergedSet(const std::string& key, std::vector<dt_Request_t>& members,
                   const StoreStep& step, Cparameter_t& answer);

// Stores merged entries under the key with the answer's ESTIMATED_TOTAL_DF,
// prints `label`, the set number and the totals, and answers SET_ID, or the
// store's code and text. Always 0.
int InsertMergedSet(const std::string& key, const std::string& extended,
                    const std::vector<dset_post_t>& entries,
                    const std::string& stats, const char* label,
                    Cparameter_t& answer);

// Totals from members are summed wide and kept at the largest storable
// value, so a member's huge count cannot wrap the sum to a small one.
uint32_t SaturatedTotal(uint64_t value);

#endif  // TARVINO_DSERVER_SEARCHSTEPS_H_

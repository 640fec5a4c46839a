// The server-stats text kept with each stored set, "sid,set_id,error;" per
// member, and its items: written after a fan-out, read by the reuse check,
// the sort, the document fetch and the set information. The repair rewrites
// a stored set's text in the result-set store, so it runs in a request
// process's main thread only.
#ifndef TARVINO_DSERVER_DSETSTAT_T_H_
#define TARVINO_DSERVER_DSETSTAT_T_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/Cparameter_t.h"
#include "dserver/dt_Request_t.h"

// One item of a server-stats text.
struct dSETSTAT_t {
  int32_t sid = 0;
  int32_t set_id = 0;
  int32_t error = 0;
};

// A member's own part of a stored set is gone; members send this code.
constexpr int32_t kMemberSetGone = -60009;

// Always 0.
int ComposeServerStats(const std::vector<dt_Request_t>& members,
                       std::string& text);

// Appends the items of `text`; true when some member's part is lacking (set
// id 0 or a negative error).
bool CheckSetStats(const std::string& text, std::vector<dSETSTAT_t>& items);

// Stores the set named by the request's SET_ID again with no entries and the
// member's part marked gone, so its pages are empty and the next reuse check
// refreshes the set instead of serving it: 0, or the store's code with its
// text in the answer.
int RepairServerStats(int32_t server_id, const Cparameter_t& request,
                      Cparameter_t& answer);

#endif  // TARVINO_DSERVER_DSETSTAT_T_H_

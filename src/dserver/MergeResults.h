// The merges of the members' hits into one list of result entries: plain
// concatenation for boolean searches, merge by weight for ranked ones and
// merge by section values for sorts.
// Each reads only the members' `response.DOCUMENT` lists, appends to `out`
// and stops at `limit` entries in `out` (the server passes MAX_RESULT_SIZE).
// Always 0. No state: safe from any thread.
#ifndef TARVINO_DSERVER_MERGERESULTS_H_
#define TARVINO_DSERVER_MERGERESULTS_H_

#include <cstddef>
#include <vector>

#include "common/Cdocument_t.h"
#include "dserver/dset_post_t.h"
#include "dserver/dt_Request_t.h"

// The stored entry of a member document.
dset_post_t ToSetPost(const Cdocument_t& document);

// Members in list order, or in reverse list order with `order`; each
// member's documents keep their own order.
int MergeBooleanResults(bool const& order, std::vector<dt_Request_t>& members,
                        std::vector<dset_post_t>& out, std::size_t limit);
int MergeBooleanResults(bool const& order, std::vector<dt_Request_t>& members,
                        std::vector<dset_post_t>& out);

// Repeatedly takes the heaviest of the members' next documents; equal
// weights go to the lower member index. A member's list is taken as it
// comes, so the result is descending only when every list is.
int MergeVectorResults(std::vector<dt_Request_t>& members,
                       std::vector<dset_post_t>& out, std::size_t limit);
int MergeVectorResults(std::vector<dt_Request_t>& members,
                       std::vector<dset_post_t>& out);

// Repeatedly takes the member head that GetTopDocument puts first, by the
// first member request's ORDER and SORTING_KEY_TYPE; stops early, without
// error, at a step in which some head has no sections.
int MergeSortBySectionResults(std::vector<dt_Request_t>& members,
                              std::vector<dset_post_t>& out, std::size_t limit);
int MergeSortBySectionResults(std::vector<dt_Request_t>& members,
                              std::vector<dset_post_t>& out);

#endif  // TARVINO_DSERVER_MERGERESULTS_H_

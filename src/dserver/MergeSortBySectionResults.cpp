/*
 * Merges the members' document lists into one, sorted only if each list already is. One head per
 * unfinished member is kept, GetTopDocument picks among them, and that member's next document
 * replaces the pick. The shorter overload passes MaxResultSize() as the limit.
 */
#include <iostream>

#include "dserver/GetTopDocument.h"
#include "dserver/MergeResults.h"
#include "dserver/ServerConfig.h"

int MergeSortBySectionResults(std::vector<dt_Request_t>& members,
                              std::vector<dset_post_t>& out, std::size_t limit) {
  if (members.empty()) return 0;
  const bool order = members[0].request.ORDER;
  const int type = members[0].request.SORTING_KEY_TYPE;
  std::vector<std::size_t> cursors(members.size(), 0);
  const auto documents = [&](int32_t m) -> const std::vector<Cdocument_t>& {
    return members[static_cast<std::size_t>(m)].response.DOCUMENT;
  };
  // The heads in member order. Only the head that was taken is copied
  // anew; the others are kept, since preparing a prepared value again
  // changes nothing.
  std::vector<_TopDoc> heads;
  for (std::size_t m = 0; m < members.size(); ++m)
    if (!members[m].response.DOCUMENT.empty())
      heads.push_back({static_cast<int32_t>(m), members[m].response.DOCUMENT[0]});
  // `limit` bounds the whole of `out`, including entries it held before the call.
  while (!heads.empty() && out.size() < limit) {
    const int top = GetTopDocument(order, type, heads);
    if (top < 0) {
      std::cout << "A document without sections ends the sort at "
                << out.size() << " entries" << std::endl;
      return 0;
    }
    _TopDoc& taken = heads[static_cast<std::size_t>(top)];
    // Once member 0 runs out, heads[0] belongs to member 1, so the cursor is found by taken.member
    // and not by `top`.
    const std::size_t member = static_cast<std::size_t>(taken.member);
    // The entry is made from the member's own document, since the head may hold a prepared value.
    out.push_back(ToSetPost(documents(taken.member)[cursors[member]]));
    if (++cursors[member] < documents(taken.member).size())
      taken.document = documents(taken.member)[cursors[member]];
    else
      heads.erase(heads.begin() + top);
  }
  return 0;
}

int MergeSortBySectionResults(std::vector<dt_Request_t>& members,
                              std::vector<dset_post_t>& out) {
  return MergeSortBySectionResults(members, out, MaxResultSize());
}

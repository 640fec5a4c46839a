#include <iostream>

#include "GetTopDocument.h"
#include "MergeResults.h"

int MergeSortBySectionResults(std::vector<dt_Request_t>& members,
                              std::vector<dset_post_t>& out, std::size_t limit) {
  if (members.empty()) return 0;
  const bool order = members[0].request.ORDER;
  const int type = members[0].request.SORTING_KEY_TYPE;
  std::vector<std::size_t> cursors(members.size(), 0);
  std::vector<_TopDoc> heads;
  while (out.size() < limit) {
    heads.clear();
    for (std::size_t m = 0; m < members.size(); ++m) {
      const std::vector<Cdocument_t>& documents = members[m].response.DOCUMENT;
      if (cursors[m] < documents.size())
        heads.push_back({static_cast<int32_t>(m), documents[cursors[m]]});
    }
    if (heads.empty()) return 0;
    const int top = GetTopDocument(order, type, heads);
    if (top < 0) {
      std::cout << "A document without sections ends the sort at "
                << out.size() << " entries" << std::endl;
      return 0;
    }
    const std::size_t member = static_cast<std::size_t>(heads[top].member);
    out.push_back(ToSetPost(members[member].response.DOCUMENT[cursors[member]]));
    ++cursors[member];
  }
  return 0;
}

int MergeSortBySectionResults(std::vector<dt_Request_t>& members,
                              std::vector<dset_post_t>& out) {
  return MergeSortBySectionResults(members, out, MaxResultSize());
}

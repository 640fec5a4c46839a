#include "dserver/MergeResults.h"

#include <cmath>
#include <iostream>

#include "dserver/ServerConfig.h"

dset_post_t ToSetPost(const Cdocument_t& document) {
  return {document.Server_Id, document.Table_Id, document.Document_Id,
          document.Weight};
}

int MergeBooleanResults(bool const& order, std::vector<dt_Request_t>& members,
                        std::vector<dset_post_t>& out, std::size_t limit) {
  std::cout << "order:" << (order ? 1 : 0) << std::endl;
  const std::size_t n = members.size();
  for (std::size_t k = 0; k < n; ++k) {
    const dt_Request_t& member = members[order ? n - 1 - k : k];
    for (const Cdocument_t& document : member.response.DOCUMENT) {
      if (out.size() >= limit) return 0;
      out.push_back(ToSetPost(document));
    }
  }
  return 0;
}

int MergeBooleanResults(bool const& order, std::vector<dt_Request_t>& members,
                        std::vector<dset_post_t>& out) {
  return MergeBooleanResults(order, members, out, MaxResultSize());
}

namespace {

// Whether weight `a` is taken before `b`, the earlier member's head being
// `b`. A weight that is not a number sorts below every number, so one bad
// value from a member cannot stall the others behind it.
bool Heavier(float a, float b) {
  if (std::isnan(a)) return false;
  return a > b || std::isnan(b);
}

}  // namespace

int MergeVectorResults(std::vector<dt_Request_t>& members,
                       std::vector<dset_post_t>& out, std::size_t limit) {
  // One cursor per member that still has documents, in member order, so a
  // scan of the heads meets equal weights lowest member first.
  struct Cursor {
    const std::vector<Cdocument_t>* documents;
    std::size_t next;
  };
  std::vector<Cursor> cursors;
  cursors.reserve(members.size());
  for (const dt_Request_t& member : members)
    if (!member.response.DOCUMENT.empty())
      cursors.push_back({&member.response.DOCUMENT, 0});

  while (!cursors.empty() && out.size() < limit) {
    std::size_t best = 0;
    float best_weight = (*cursors[0].documents)[cursors[0].next].Weight;
    for (std::size_t i = 1; i < cursors.size(); ++i) {
      const float w = (*cursors[i].documents)[cursors[i].next].Weight;
      if (Heavier(w, best_weight)) {
        best = i;
        best_weight = w;
      }
    }
    Cursor& taken = cursors[best];
    out.push_back(ToSetPost((*taken.documents)[taken.next]));
    if (++taken.next == taken.documents->size())
      cursors.erase(cursors.begin() + static_cast<std::ptrdiff_t>(best));
  }
  return 0;
}

int MergeVectorResults(std::vector<dt_Request_t>& members,
                       std::vector<dset_post_t>& out) {
  return MergeVectorResults(members, out, MaxResultSize());
}

// The document fetch: GET_DOCUMENTS_FROM_RESULT pages a stored set,
// GET_DOCUMENTS_WITH_IDS takes the documents the client names; either way
// each member is asked once for its documents and the answer keeps the order
// of the wanted entries.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dserver/DO_dErrorCheck.h"
#include "dserver/dSETSTAT_t.h"
#include "dserver/SearchSteps.h"
#include "dserver/dRequest_t.h"
#include "dserver/dserver_handlers.h"
#include "dserver/dset_post_t.h"
#include "dserver/set_m.h"

namespace {

// The client's own list, each document at weight 1.0.
std::vector<dset_post_t> NamedEntries(const Cparameter_t& request) {
  const std::string rule(20, '-');
  std::vector<dset_post_t> entries;
  entries.reserve(request.DOCUMENT.size());
  for (const Cdocument_t& document : request.DOCUMENT) {
    entries.push_back({document.Server_Id, document.Table_Id,
                       document.Document_Id, 1.0f});
    std::cout << rule << '\n'
              << document.Server_Id << ", " << document.Table_Id << ", "
              << document.Document_Id << '\n'
              << rule << std::endl;
  }
  return entries;
}

// One member request per server, in the order of its first entry. With a
// stored set each member is asked under its own part's set id.
std::vector<dt_Request_t> MemberRequests(
    const std::vector<dset_post_t>& entries, const Cparameter_t& request,
    const std::vector<dSETSTAT_t>& stats) {
  // The client's list is replaced in every member request: copy it once.
  Cparameter_t shared = MemberCopy(request);
  shared.DOCUMENT.clear();
  std::vector<dt_Request_t> members;
  for (const dset_post_t& entry : entries) {
    Cdocument_t document;
    document.Server_Id = entry.server_id;
    document.Table_Id = entry.table_id;
    document.Document_Id = entry.document_id;
    dt_Request_t* member = nullptr;
    for (dt_Request_t& known : members)
      if (known.server_id == entry.server_id) member = &known;
    if (member == nullptr) {
      member = &AddMemberRequest(members, entry.server_id,
                                 "GET_DOCUMENTS_WITH_IDS", shared);
      if (request.SET_ID != 0) {
        for (const dSETSTAT_t& item : stats)
          if (item.sid == entry.server_id) {
            member->request.SET_ID = static_cast<uint32_t>(item.set_id);
            break;
          }
      }
    }
    member->request.DOCUMENT.push_back(std::move(document));
  }
  return members;
}

// Puts the members' documents in entry order. A member's documents are
// found by table and document id, so one that answers in another order, or
// leaves a document out, loses nothing else; each answered document serves
// one entry, the first that names it.
void CollectInEntryOrder(const std::vector<dset_post_t>& entries,
                         std::vector<dt_Request_t>& members,
                         Cparameter_t& answer) {
  using Key = std::pair<int16_t, uint32_t>;  // table id, document id
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      return std::hash<uint64_t>()(
          (static_cast<uint64_t>(static_cast<uint16_t>(key.first)) << 32) |
          key.second);
    }
  };
  // Per member, its answered documents by key, in answer order.
  using Waiting = std::unordered_map<Key, std::deque<std::size_t>, KeyHash>;
  std::unordered_map<int32_t, std::size_t> member_of_server;
  std::vector<Waiting> waiting(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    member_of_server.emplace(members[i].server_id, i);
    const std::vector<Cdocument_t>& documents = members[i].response.DOCUMENT;
    for (std::size_t j = 0; j < documents.size(); ++j)
      waiting[i][{documents[j].Table_Id, documents[j].Document_Id}].push_back(j);
  }
  answer.DOCUMENT.clear();
  for (const dset_post_t& entry : entries) {
    const auto member = member_of_server.find(entry.server_id);
    if (member == member_of_server.end()) continue;
    const std::size_t i = member->second;
    const auto found = waiting[i].find({entry.table_id, entry.document_id});
    if (found == waiting[i].end() || found->second.empty()) continue;
    Cdocument_t& document = members[i].response.DOCUMENT[found->second.front()];
    found->second.pop_front();
    document.Server_Id = static_cast<int16_t>(members[i].server_id);
    document.Weight = entry.weight;
    answer.DOCUMENT.push_back(std::move(document));
  }
}

}  // namespace

int DO_dGetDocuments(Cparameter_t& request, Cparameter_t& answer,
                     bool fromResult) {
  std::vector<dset_post_t> entries;
  if (!fromResult) {
    entries = NamedEntries(request);
  } else {
    const int count = static_cast<int>(request.COUNTER);
    const int rc = dsetm ? dsetm->Set_page(request.SET_ID,
                                           request.START_POSITION, count,
                                           entries)
                         : -8104;
    if (rc != 0) {
      answer.ERRCODE = rc;
      answer.ERRMSG = "dTARVINO can not find your set_id. Please search again.";
      std::cout << "Error:" << rc << " msg:" << answer.ERRMSG << std::endl;
      return rc;
    }
  }

  std::vector<dSETSTAT_t> stats;
  if (request.SET_ID != 0) {
    SetMetaRecord meta;
    if (int rc = ReadSetMeta(request.SET_ID, meta, answer)) return rc;
    CheckSetStats(meta.server_stats, stats);
  }

  std::vector<dt_Request_t> members = MemberRequests(entries, request, stats);
  if (members.empty()) return 0;

  std::cout << "########## DO_dGetDocuments::retrieve starts..." << std::endl;
  if (dRequest_t::retrieve(members) != 0) {
    answer.ERRCODE = -7013;
    return -7013;
  }
  std::cout << "########## DO_dGetDocuments::retrieve ends..." << std::endl;

  // The folded error, if any, goes out beside the documents that arrived.
  DO_dErrorCheck(members, request, answer);
  CollectInEntryOrder(entries, members, answer);
  return 0;
}

// Member-request lists built by hand, as a fan-out would leave them, for the
// tests of the fold, the merges and the stats text.
#ifndef TARVINO_TESTS_DSERVER_MEMBER_LISTS_H_
#define TARVINO_TESTS_DSERVER_MEMBER_LISTS_H_

#include <string>
#include <vector>

#include "dserver/dt_Request_t.h"

// A member answer: its server id, its own set id and error, and the weights
// of its documents (document ids count from server id x 1000 + 1).
struct MemberAnswer {
  int server_id;
  unsigned set_id = 0;
  int error = 0;
  std::vector<float> weights = {};
  std::string errmsg = "";
};

inline std::vector<dt_Request_t> MakeMembers(
    const std::vector<MemberAnswer>& answers) {
  std::vector<dt_Request_t> members;
  for (const MemberAnswer& a : answers) {
    dt_Request_t r;
    r.index = static_cast<int>(members.size());
    r.server_id = a.server_id;
    r.response.SET_ID = a.set_id;
    r.response.ERRCODE = a.error;
    r.response.ERRMSG = a.errmsg;
    unsigned id = static_cast<unsigned>(a.server_id) * 1000;
    for (float w : a.weights) {
      Cdocument_t d;
      d.Server_Id = static_cast<int16_t>(a.server_id);
      d.Table_Id = 1;
      d.Document_Id = ++id;
      d.Weight = w;
      r.response.DOCUMENT.push_back(d);
    }
    members.push_back(r);
  }
  return members;
}

#endif  // TARVINO_TESTS_DSERVER_MEMBER_LISTS_H_

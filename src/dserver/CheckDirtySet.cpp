/*
 * Builds one request for each item of the set, sends them in a single fan-out and then reads the
 * flags in order, stopping at the first one raised.
 */
#include "dserver/CheckDirtySet.h"

#include <iostream>
#include <string>

#include "dserver/dRequest_t.h"
#include "dserver/dt_Request_t.h"

bool CheckDirtySet(std::vector<dSETSTAT_t>& items) {
  std::vector<dt_Request_t> members;
  const Cparameter_t empty;
  for (const dSETSTAT_t& item : items) {
    std::cout << "Checking Dirty SID:" << item.sid << std::endl;
    // The set id comes from the item, since it differs by member; the shared parameters stay
    // empty.
    AddMemberRequest(members, item.sid, "CHECK_DIRTY_SET", empty)
        .request.SET_ID = static_cast<uint32_t>(item.set_id);
  }
  // A set whose members could not all be asked is not known to be clean.
  if (dRequest_t::retrieve(members) != 0) return true;
  const std::string rule(29, '-');
  for (const dt_Request_t& member : members) {
    std::cout << rule << "\nSID:" << member.server_id
              << " Dirty:" << member.response.FLAG << '\n'
              << rule << std::endl;
    if (member.response.FLAG) return true;
  }
  return false;
}

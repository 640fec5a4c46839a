// BROWSE_ALL_DOCUMENTS: each named table of a member is browsed by its own
// member request; the answer is the first member's own set and totals. The
// server routes no client request here.
#include <iostream>
#include <string>
#include <vector>

#include "dserver/SearchSteps.h"
#include "dserver/dserver_handlers.h"
#include "dserver/dt_Request_t.h"

int DO_dBrowseAllDocuments(const Cparameter_t& request, Cparameter_t& answer) {
  std::vector<dt_Request_t> members;
  for (const std::string& name : request.TABLE_NAME) {
    if (name == "ALL_TABLES" || name == kAllTables) {
      answer.ERRCODE = -1204;
      answer.ERRMSG =
          "DTARVINO is not supporting the ALL_TABLES option in "
          "Browse_All_Documents request!";
      return -1204;
    }
    std::cout << "TableName:" << name << std::endl;
    int32_t id = 0;
    std::string table;
    if (int rc = SplitTableName(name, id, table, answer)) return rc;
    // Unlike the searches, tables of one member are not grouped: each is
    // browsed by a request of its own.
    dt_Request_t& member = members.emplace_back();
    member.index = static_cast<int32_t>(members.size() - 1);
    member.server_id = id;
    if (int rc = FillNamedMemberAddress(id, member, answer)) return rc;
    member.request_name = "BROWSE_ALL_DOCUMENTS";
    member.request = MemberCopy(request);
    member.request.TABLE_NAME = {std::move(table)};
  }

  // Only the last failing member's code decides: unreachable or busy goes
  // on, anything else fails; the other members are not looked at again.
  if (int result; !AskMembersAndFold(members, request, answer, false, result))
    return result;
  // No table named, no member asked: nothing to answer but zeros.
  if (members.empty()) return 0;
  const dt_Request_t& first = members.front();
  answer.SET_ID = first.response.SET_ID;
  answer.TOTAL_DF = first.response.TOTAL_DF;
  answer.ESTIMATED_TOTAL_DF = first.response.ESTIMATED_TOTAL_DF;
  std::cout << "DTARVINO :server id:" << first.server_id
            << " set_id=" << answer.SET_ID << ", df=" << answer.TOTAL_DF
            << ", est_df=" << answer.ESTIMATED_TOTAL_DF << std::endl;
  return 0;
}

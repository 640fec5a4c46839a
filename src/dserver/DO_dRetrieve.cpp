// The search handlers: RETRIEVE and MULTIPLE_RETRIEVE.
#include <algorithm>
#include <iostream>

#include "dserver/ComposeSetKey.h"
#include "dserver/DO_dErrorCheck.h"
#include "dserver/PLOX_t.h"
#include "dserver/SearchSteps.h"
#include "dserver/dserver_handlers.h"

namespace {

// Hands the code back so that a caller can record the error and return it in one statement.
int Fail(Cparameter_t& answer, int code, const char* text) {
  answer.ERRCODE = code;
  answer.ERRMSG = text;
  return code;
}

// `copy`: the client's request without its query and tables.
dt_Request_t MemberRequest(const Cparameter_t& copy, int32_t server_id,
                           std::size_t index) {
  dt_Request_t member;
  member.index = static_cast<int32_t>(index);
  member.server_id = server_id;
  member.request_name = "RETRIEVE";
  member.request = copy;
  return member;
}

// The member requests of the tables named in the request: every member for
// the reserved name, else one per server id in the order of its first table.
// Each carries the request without its query, which the fan-out holds once.
int ResolveMembers(const Cparameter_t& request,
                   std::vector<dt_Request_t>& members, Cparameter_t& answer) {
  Cparameter_t copy = MemberCopy(request);
  // Each member's list is built by appending below, so a name left here would reach every member.
  copy.TABLE_NAME.clear();
  // The reserved name wins wherever it stands in the list: the other names are then neither split
  // nor checked, and every configured member is asked for all its tables.
  for (const std::string& name : request.TABLE_NAME) {
    if (name != kAllTables) continue;
    for (const auto& [id, info] : plox.members) {
      std::cout << "server_id:" << id << std::endl;
      dt_Request_t member = MemberRequest(copy, id, members.size());
      member.host = info.IP_ADDRESS;
      member.port = info.PORT;
      member.request.TABLE_NAME = {kAllTables};
      members.push_back(std::move(member));
    }
    return 0;
  }
  for (const std::string& name : request.TABLE_NAME) {
    int32_t id = 0;
    std::string table;
    if (int rc = SplitTableName(name, id, table, answer)) return rc;
    // For tables of servers 2, 1 and 2 in that order, the first name creates member 2, the second
    // member 1, and the third finds member 2 again and only adds its table.
    auto known = std::find_if(members.begin(), members.end(),
                              [&](const dt_Request_t& m) {
                                return m.server_id == id;
                              });
    if (known == members.end()) {
      dt_Request_t member = MemberRequest(copy, id, members.size());
      // The address is filled before the member joins the list, so an unresolved server id ends
      // the request without a half-built entry.
      if (int rc = FillNamedMemberAddress(id, member, answer)) return rc;
      members.push_back(std::move(member));
      // The push may move the list's storage, which invalidates the iterator, so it is taken anew
      // from the end.
      known = members.end() - 1;
    }
    known->request.TABLE_NAME.push_back(std::move(table));
  }
  return 0;
}

}  // namespace

int DO_dRetrieve(Cparameter_t& request, Cparameter_t& answer) {
  if (int rc = CheckSetKeyFields(request, answer)) return rc;
  const std::string key = ComposeSetKey(request, "RETRIEVE");
  const bool integrate = request.INTEGRATE.Is_Used;
  // An integrated answer returns the members' groups directly and is not stored under the key, so
  // only a plain search looks for a stored set.
  if (!integrate) {
    bool reused = false;
    if (int rc = ReuseStoredSet(key, answer, reused)) return rc;
    if (reused) return 0;
  }
  std::vector<dt_Request_t> members;
  if (int rc = ResolveMembers(request, members, answer)) return rc;
  if (int result; !AskMembersForSearch(members, request, answer, !integrate,
                                       result, &request.QUERY))
    return result;

  if (integrate) {
    // The members' own groups, each document marked with its member.
    for (dt_Request_t& member : members) {
      for (Cdocument_group_t& group : member.response.DOCUMENT_GROUP) {
        for (Cdocument_t& document : group.Document)
          document.Server_Id = static_cast<int16_t>(member.server_id);
        // Groups are moved out in member order, which leaves the members' responses spent; nothing
        // may read them after this loop.
        answer.DOCUMENT_GROUP.push_back(std::move(group));
      }
    }
    return 0;
  }
  return StoreMergedSet(key, members,
                        {request.METHOD == 0, request.ORDER, "set_id=", false},
                        answer);
}

int DO_dMultipleRetrieve(Cparameter_t& request, Cparameter_t& answer) {
  // A failing group fails the whole request: a client must not take the
  // groups before it for all it asked.
  const auto fail = [&](int code, const char* text) {
    // Groups already collected are dropped here, so each error path that goes through this helper
    // leaves an answer without groups.
    answer.DOCUMENT_GROUP.clear();
    return Fail(answer, code, text);
  };
  if (request.TABLE_NAME.empty())
    return fail(-2100, "dMULTIPLE_RETRIEVE: No tables specified");
  std::size_t next = 0;
  for (uint32_t count : request.GROUP_COUNT) {
    // Read as signed, a count of 0 and one of 2147483648 or more both fall below 1 and are refused
    // here.
    if (static_cast<int32_t>(count) < 1)
      return fail(-2107,
                  "dMULTIPLE_RETRIEVE: Table group should contain 1 or more "
                  "tables");
    // The running start never passes the list's size, so this subtraction cannot wrap, whereas
    // adding the count to the start might. With 3 tables and counts 2 and 2, the first group
    // leaves 1 table and the second is refused.
    if (count > request.TABLE_NAME.size() - next)
      return fail(-2107,
                  "dMULTIPLE_RETRIEVE: Table List mismatches group counts");
    Cparameter_t group_request = request;
    const auto from = request.TABLE_NAME.begin() + static_cast<long>(next);
    group_request.TABLE_NAME.assign(from, from + count);
    next += count;
    Cparameter_t group_answer;
    const int rc = DO_dRetrieve(group_request, group_answer);
    // The group's own ERRCODE takes precedence over the return code, and its message replaces the
    // empty text passed to the helper.
    if (rc != 0 || group_answer.ERRCODE != 0) {
      fail(group_answer.ERRCODE != 0 ? group_answer.ERRCODE : rc, "");
      answer.ERRMSG = group_answer.ERRMSG;
      return rc;
    }
    Cdocument_group_t group;
    // Of a group's answer only the set id and the two totals are kept.
    group.Set_Id = group_answer.SET_ID;
    group.Df_Per_Group = group_answer.TOTAL_DF;
    group.Estimated_Df_Per_Group = group_answer.ESTIMATED_TOTAL_DF;
    std::cout << "set_id=" << group.Set_Id << ", df=" << group.Df_Per_Group
              << ", est_df=" << group.Estimated_Df_Per_Group << std::endl;
    answer.DOCUMENT_GROUP.push_back(std::move(group));
  }
  return 0;
}

/*
 * Builds the member requests that a fan-out sends and resolves member ids to addresses through the
 * shared directory plox. Each record gets its index, its address and its own copy of the request;
 * for a stored set, the parsed stats decide which members are asked and under which set id. A
 * failed address lookup reaches the client's answer only through the variant for a named member;
 * while a list is being built it merely leaves the record without an address.
 */
#include "dserver/dt_Request_t.h"

#include <charconv>
#include <limits>

#include "dserver/PLOX_t.h"
#include "dserver/dSETSTAT_t.h"

namespace {

int NoServer(Cparameter_t& answer, int code) {
  answer.ERRCODE = code;
  answer.ERRMSG = "There is no server with the server id";
  return code;
}

}  // namespace

int SplitTableName(const std::string& name, int32_t& server_id,
                   std::string& table, Cparameter_t& answer) {
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) {
    answer.ERRCODE = -1202;
    answer.ERRMSG = "dTARVINO Table name format should be SERVER_ID.TABLE_NAME";
    return -1202;
  }
  const char* first = name.data();
  // The number must fill everything before the dot: "12x.T" stops at the x and is refused, while
  // "3.a.b" gives member 3 and table "a.b".
  const auto [end, ec] = std::from_chars(first, first + dot, server_id);
  // An id that does not read as a number names no member.
  if (ec != std::errc() || end != first + dot)
    return NoServer(answer, plox.members.empty() ? -1001 : -1002);
  table = name.substr(dot + 1);
  return 0;
}

int FillNamedMemberAddress(int32_t server_id, dt_Request_t& member,
                           Cparameter_t& answer) {
  const int rc = FillMemberAddress(server_id, member);
  return rc == 0 ? 0 : NoServer(answer, rc);
}

int FillMemberAddress(int32_t server_id, dt_Request_t& member) {
  // Checked before the cast to 16 bits, which would turn 65537 into 1 and address another member.
  if (server_id < std::numeric_limits<int16_t>::min() ||
      server_id > std::numeric_limits<int16_t>::max())
    return plox.members.empty() ? -1001 : -1002;
  server_info_t info;
  const int rc = plox.get_ServerInfo(static_cast<int16_t>(server_id), info);
  if (rc != 0) return rc;
  member.host = info.IP_ADDRESS;
  member.port = info.PORT;
  return 0;
}

Cparameter_t MemberCopy(const Cparameter_t& request) {
  Cparameter_t copy = request;
  // Swapping with a temporary releases the text's buffer, which clear() may keep.
  std::string().swap(copy.QUERY);
  return copy;
}

dt_Request_t& AddMemberRequest(std::vector<dt_Request_t>& members,
                               int32_t server_id, const char* request_name,
                               const Cparameter_t& request) {
  // The reference returned holds only until the next addition, which may move the vector's
  // records.
  dt_Request_t& member = members.emplace_back();
  member.index = static_cast<int32_t>(members.size() - 1);
  member.server_id = server_id;
  FillMemberAddress(server_id, member);
  member.request_name = request_name;
  member.request = request;
  return member;
}

std::vector<dt_Request_t> SourceSetRequests(const std::string& server_stats,
                                            const char* request_name,
                                            const Cparameter_t& request) {
  std::vector<dSETSTAT_t> items;
  CheckSetStats(server_stats, items);
  const Cparameter_t copy = MemberCopy(request);
  std::vector<dt_Request_t> members;
  // An item with set id 0 or an error still gets its request, as the result of CheckSetStats is
  // not used here.
  for (const dSETSTAT_t& item : items)
    AddMemberRequest(members, item.sid, request_name, copy).request.SET_ID =
        static_cast<uint32_t>(item.set_id);
  return members;
}

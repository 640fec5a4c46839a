// dt_Request_t: one request to one member search server and the member's
// answer. A handler builds a list of them with the builders below (which read
// the member directory), the fan-out fills each `response`, and the error
// fold and the merges read them. Plain value type; a fan-out thread writes
// only its own record.
#ifndef TARVINO_DSERVER_DT_REQUEST_T_H_
#define TARVINO_DSERVER_DT_REQUEST_T_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/Cparameter_t.h"

struct dt_Request_t {
  int32_t index = 0;      // position in its list; must equal it
  int32_t server_id = 0;  // a 16-bit id of the member directory
  std::string host;
  int32_t port = 0;
  std::string request_name;
  Cparameter_t request;
  Cparameter_t response;
};

// The table name by which a client asks every member's tables.
inline constexpr const char* kAllTables = "_TARVINO_ALL_TABLES_";

// Splits a client's table name "SERVER_ID.TABLE_NAME" at its first ".".
// 0; -1202 when there is none; when the id part is no number, the code of
// an id the directory does not know. On failure the answer holds the code
// and its text.
int SplitTableName(const std::string& name, int32_t& server_id,
                   std::string& table, Cparameter_t& answer);

// FillMemberAddress for a member the client named: on failure the answer
// holds the directory's code and its text.
int FillNamedMemberAddress(int32_t server_id, dt_Request_t& member,
                           Cparameter_t& answer);

// Sets the member's host and port from the member directory: 0, or the
// directory's code (-1001 empty directory, -1002 unknown id) leaving them
// empty, so that member's exchange fails.
int FillMemberAddress(int32_t server_id, dt_Request_t& member);

// The client's request as member requests carry it: all of it but the
// QUERY, which the fan-out holds once for every member and writes into each
// member's text (dRequest_t::retrieve).
Cparameter_t MemberCopy(const Cparameter_t& request);

// Appends a member request {next index, `server_id`, its address,
// `request_name`, a copy of `request`} and returns it. An id the directory
// does not know leaves the address empty, so that member's exchange fails
// and its error is folded like any other.
dt_Request_t& AddMemberRequest(std::vector<dt_Request_t>& members,
                               int32_t server_id, const char* request_name,
                               const Cparameter_t& request);

// One request per member part of a stored set, as its server stats list
// them, each asking under that part's own set id; each carries a MemberCopy
// of the request.
std::vector<dt_Request_t> SourceSetRequests(const std::string& server_stats,
                                            const char* request_name,
                                            const Cparameter_t& request);

#endif  // TARVINO_DSERVER_DT_REQUEST_T_H_

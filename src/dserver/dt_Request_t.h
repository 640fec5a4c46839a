// dt_Request_t: one request to one member search server and the member's
// answer. A handler builds a list of them, the fan-out fills each `response`,
// and the error fold and the merges read them. Plain value type; a fan-out
// thread writes only its own record.
#ifndef TARVINO_DSERVER_DT_REQUEST_T_H_
#define TARVINO_DSERVER_DT_REQUEST_T_H_

#include <cstdint>
#include <string>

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

#endif  // TARVINO_DSERVER_DT_REQUEST_T_H_

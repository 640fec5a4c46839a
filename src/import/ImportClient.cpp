#include "import/ImportClient.h"

#include <memory>

#include "common/ClientLIB.h"
#include "import/RedirectStdout.h"

ImportRequestFn MakeClientRequest(const std::string& host, int port) {
  // One handle serves the whole run; each request still gets its own
  // connection and message.
  auto client = std::make_shared<ClientLIB>(host, port, false);
  return [client](const std::string& kind, const Cparameter_t& request,
                  Cparameter_t& answer) {
    MutedStdout muted;
    return client->Request(kind, request, answer);
  };
}

#include "ImportClient.h"

#include "ClientLIB.h"
#include "RedirectStdout.h"

ImportRequestFn MakeClientRequest(const std::string& host, int port) {
  return [host, port](const std::string& kind, const Cparameter_t& request,
                      Cparameter_t& answer) {
    MutedStdout muted;
    ClientLIB client(host, port, false);
    return client.Request(kind, request, answer);
  };
}

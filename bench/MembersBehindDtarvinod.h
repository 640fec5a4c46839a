// Benchmark set-up: stand-in members with the given fixtures, listed under
// ids 1, 2, 3 ... in a fresh directory, and the real dtarvinod started in
// front of them inside a private IPC namespace (its request processes
// attach the dictionaries under fixed keys). Start returns false after
// saying why on standard error; `skipped` then tells that the machine cannot
// give the namespace (not root), so there is nothing to measure. Main
// thread, before any benchmark runs.
#ifndef TARVINO_BENCH_MEMBERSBEHINDDTARVINOD_H_
#define TARVINO_BENCH_MEMBERSBEHINDDTARVINOD_H_

#include <sched.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/ClientLIB.h"
#include "support/MemberStandIn.h"
#include "support/ServerHarness.h"
#include "support/ServerTestFiles.h"

// One member exchange made directly, as dtarvinod's fan-out makes it: the
// request, then `count` hits from the set it made. The hits fetched.
inline std::size_t AskAndFetch(int port, const std::string& kind,
                               Cparameter_t request, uint32_t count) {
  ClientLIB client("127.0.0.1", port, true);
  Cparameter_t answer;
  client.Request(kind, request, answer);
  request.SET_ID = answer.SET_ID;
  request.COUNTER = count;
  client.Request("GET_BULK_DOCUMENTS_FROM_RESULT", request, answer);
  return answer.DOCUMENT.size();
}

struct MembersBehindDtarvinod {
  // Stops the server before its members.
  ~MembersBehindDtarvinod() {
    server.reset();
    files.reset();
    members.clear();
  }

  // `config_extra` goes into the server's configuration (RESULTSET ...).
  bool Start(const char* name, const std::vector<std::string>& fixtures,
             const std::string& config_extra = "") {
    if (::unshare(CLONE_NEWIPC) != 0) {
      std::fprintf(stderr, "%s: unshare (needs root)\n", name);
      skipped = true;
      return false;
    }
    std::string plox = "<PLOX>";
    for (const std::string& fixture : fixtures) {
      members.push_back(std::make_unique<MemberStandIn>(fixture));
      plox += "<Server SERVER_ID=\"" + std::to_string(members.size()) +
              "\" IP_ADDRESS=\"127.0.0.1\" PORT=\"" +
              std::to_string(members.back()->port()) +
              "\" DB_NAME=\"b\" DB_DESCRIPTION=\"b\"/>";
    }
    files = std::make_unique<ServerFiles>();
    WriteText(files->db() + "/PLOX.xml", plox + "</PLOX>");
    server = std::make_unique<RunningServer>(BIN_DIR "/dtarvinod",
                                             files->WriteConfig(config_extra));
    if (!files->dictionary_error().empty() || !server->ready()) {
      std::fprintf(stderr, "%s: dtarvinod did not start\n", name);
      return false;
    }
    return true;
  }

  int port() const { return files->port(); }

  bool skipped = false;
  std::vector<std::unique_ptr<MemberStandIn>> members;
  std::unique_ptr<ServerFiles> files;
  std::unique_ptr<RunningServer> server;
};

#endif  // TARVINO_BENCH_MEMBERSBEHINDDTARVINOD_H_

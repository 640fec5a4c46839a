// A real dtarvinod in front of stand-in members for end-to-end tests: the
// member directory lists the given stand-ins under their ids, and further ids
// on free ports where nothing listens (yet). One server per test; main thread.
#ifndef TARVINO_TESTS_DSERVER_PROCESS_MEMBER_SERVERS_H_
#define TARVINO_TESTS_DSERVER_PROCESS_MEMBER_SERVERS_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/ClientLIB.h"
#include "support/MemberStandIn.h"
#include "support/RunProgram.h"
#include "support/ServerHarness.h"
#include "support/ServerTestFiles.h"

class DtarvinodWithMembers : public ::testing::Test {
 protected:
  // The ports of the `down` ids land in down_ports_, in order.
  // `config` goes into the server's configuration, `server_attributes`
  // (such as short time limits) into its SERVER element (see ServerFiles).
  void Start(const std::vector<std::pair<int, MemberStandIn*>>& members,
             const std::vector<int>& down = {},
             const std::string& config = "",
             const std::string& server_attributes = "") {
    ASSERT_EQ("", files_.dictionary_error());
    WritePlox(members, down);
    server_ = std::make_unique<RunningServer>(BinPath("dtarvinod"),
                                              files_.WriteConfig(
                                                  config, "DTARVINO",
                                                  server_attributes));
    ASSERT_TRUE(server_->ready()) << server_->Output();
  }

  // The member directory alone, for a test that starts the server itself.
  void WritePlox(const std::vector<std::pair<int, MemberStandIn*>>& members,
                 const std::vector<int>& down = {}) {
    std::string plox = "<PLOX>";
    auto server = [&](int id, int port) {
      plox += "<Server SERVER_ID=\"" + std::to_string(id) +
              "\" IP_ADDRESS=\"127.0.0.1\" PORT=\"" + std::to_string(port) +
              "\" DB_NAME=\"db" + std::to_string(id) +
              "\" DB_DESCRIPTION=\"member\"/>";
    };
    for (auto [id, member] : members) server(id, member->port());
    for (int id : down) {
      down_ports_.push_back(FreePort());
      server(id, down_ports_.back());
    }
    WriteText(files_.db() + "/PLOX.xml", plox + "</PLOX>");
  }

  // One request through the client library; the answer's ERRCODE tells.
  Cparameter_t Ask(const std::string& kind, const Cparameter_t& request) {
    ClientLIB client("127.0.0.1", files_.port(), false);
    Cparameter_t answer;
    client.Request(kind, request, answer);
    return answer;
  }

  // An answer's documents as "server:document".
  static std::vector<std::string> Ids(const Cparameter_t& answer) {
    std::vector<std::string> names;
    for (const Cdocument_t& d : answer.DOCUMENT)
      names.push_back(std::to_string(d.Server_Id) + ":" +
                      std::to_string(d.Document_Id));
    return names;
  }

  static Cparameter_t Search(std::vector<std::string> tables, int method = 1) {
    Cparameter_t r;
    r.QUERY = "apple";
    r.METHOD = method;
    r.TABLE_NAME = std::move(tables);
    return r;
  }

  ServerFiles files_;
  std::unique_ptr<RunningServer> server_;
  std::vector<int> down_ports_;
};

#endif  // TARVINO_TESTS_DSERVER_PROCESS_MEMBER_SERVERS_H_

// Stand-in members for the fan-out and search-handler tests: fixture texts,
// counts over a member's request log, and a search environment with a real
// result-set store, the member directory pointing at stand-ins, and
// MAX_RESULT_SIZE set. One per test; main thread only.
#ifndef TARVINO_TESTS_DSERVER_MEMBER_FIXTURE_H_
#define TARVINO_TESTS_DSERVER_MEMBER_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/Loopback.h"
#include "support/MemberStandIn.h"
#include "dserver/PLOX_t.h"
#include "dserver/ServerConfig.h"
#include "support/TempDir.h"
#include "dserver/set_m.h"

// A fixture with `count` documents in tables t1..t3 (round robin), every one
// holding the word "apple"; weights fall from `top` in steps of `step`.
// `extra` is spliced into the fixture object (faults, dirty_sets ...).
inline std::string MemberFixture(int count, double top = 0.9,
                                 double step = 0.1,
                                 const std::string& extra = "") {
  std::string docs;
  for (int i = 0; i < count; ++i) {
    if (i) docs += ",";
    docs += "{\"id\":" + std::to_string(i + 1) + ",\"table\":\"t" +
            std::to_string(i % 3 + 1) + "\",\"table_id\":" +
            std::to_string(i % 3 + 1) +
            ",\"weight\":" + std::to_string(top - step * i) +
            ",\"sections\":{\"body\":\"apple " + std::to_string(i) + "\"}}";
  }
  std::string out = "{\"documents\":[" + docs + "]";
  if (!extra.empty()) out += "," + extra;
  return out + "}";
}

// How many requests of `kind` the member received.
inline int CountKind(const MemberStandIn& member, const std::string& kind) {
  int n = 0;
  for (const std::string& line : member.LogLines())
    if (line.find("\"kind\": \"" + kind + "\"") != std::string::npos) ++n;
  return n;
}

// The log line of the member's last request of `kind`, or "".
inline std::string LastOfKind(const MemberStandIn& member,
                              const std::string& kind) {
  std::string last;
  for (const std::string& line : member.LogLines())
    if (line.find("\"kind\": \"" + kind + "\"") != std::string::npos)
      last = line;
  return last;
}

// Result entries as "server:document".
inline std::vector<std::string> EntryNames(
    const std::vector<dset_post_t>& entries) {
  std::vector<std::string> names;
  for (const dset_post_t& e : entries)
    names.push_back(std::to_string(e.server_id) + ":" +
                    std::to_string(e.document_id));
  return names;
}

// The server-stats text kept with a stored set of the test's store.
inline std::string StoredStats(unsigned set_id) {
  unsigned entries = 0, estimated = 0;
  std::string key, extended, word, stats;
  EXPECT_EQ(dsetm->Set_meta(set_id, entries, estimated, key, extended, word,
                            stats),
            0);
  return stats;
}

// A port on which nothing listens any more: connects to it are refused.
inline int DeadPort() { return ListenLoopback().port; }

class SearchEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_max_ = config.MAX_RESULT_SIZE;
    config.MAX_RESULT_SIZE = 1000;
    dsetm = std::make_unique<set_m>("TEST", dir_.str(), 0, true);
    ASSERT_EQ(dsetm->StartSetDB(false), 0);
    plox.members.clear();
  }
  void TearDown() override {
    plox.members.clear();
    dsetm->CloseSetDB();
    dsetm.reset();
    config.MAX_RESULT_SIZE = saved_max_;
  }

  // Starts a stand-in and lists it in the directory under `server_id`.
  MemberStandIn& AddMember(int server_id, const std::string& fixture) {
    members_.push_back(std::make_unique<MemberStandIn>(fixture));
    List(server_id, members_.back()->port());
    return *members_.back();
  }
  void List(int server_id, int port) {
    server_info_t info;
    info.SERVER_ID = static_cast<int16_t>(server_id);
    info.IP_ADDRESS = "127.0.0.1";
    info.PORT = port;
    plox.members[info.SERVER_ID] = info;
  }

  TempDir dir_;
  std::vector<std::unique_ptr<MemberStandIn>> members_;
  int saved_max_ = 0;
};

#endif  // TARVINO_TESTS_DSERVER_MEMBER_FIXTURE_H_

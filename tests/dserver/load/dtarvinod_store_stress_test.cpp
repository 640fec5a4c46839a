// Request processes killed at random moments under searches, page fetches
// and set descriptions: afterwards every request is answered, no answer was
// wrong, and no set id came to name another set. The number of kills comes
// from TARVINO_STRESS_KILLS (a few by default, so the suite stays quick).
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../member_fixture.h"
#include "../process/member_servers.h"

namespace {

using Names = std::vector<std::string>;

// The k-th query: distinct texts that every stand-in document matches.
std::string Query(int k) {
  std::string query = "apple";
  for (int i = 0; i < k; ++i) query += " apple";
  return query;
}

int KillsWanted() {
  const char* text = std::getenv("TARVINO_STRESS_KILLS");
  return text != nullptr ? std::max(1, std::atoi(text)) : 12;
}

class DtarvinodStoreStress : public DtarvinodWithMembers {
 protected:
  // One search, page and description of `query`. Returns "" when every
  // answer that came was right (missing answers are allowed unless `strict`),
  // or what was wrong.
  std::string Round(const std::string& query, bool strict) {
    Cparameter_t search = Search({"1.t1", "1.t2", "2.t1"});
    search.QUERY = query;
    const Cparameter_t found = Ask("RETRIEVE", search);
    if (found.ERRCODE != 0 || found.SET_ID == 0)
      return strict ? query + ": search failed " + found.ERRMSG : "";
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto [it, fresh] = ids_.emplace(query, found.SET_ID);
      if (!fresh && it->second != found.SET_ID)
        return query + ": set id " + std::to_string(found.SET_ID) + " after " +
               std::to_string(it->second);
      for (const auto& [other, id] : ids_)
        if (other != query && id == found.SET_ID)
          return query + ": set id " + std::to_string(id) + " also names " + other;
    }
    Cparameter_t page;
    page.SET_ID = found.SET_ID;
    page.START_POSITION = 0;
    page.COUNTER = 10;
    const Cparameter_t docs = Ask("GET_DOCUMENTS_FROM_RESULT", page);
    if (docs.ERRCODE == 0 && Ids(docs) != expected_)
      return query + ": wrong page";
    if (docs.ERRCODE != 0 && strict) return query + ": page failed " + docs.ERRMSG;
    Cparameter_t ask;
    ask.SET_ID = found.SET_ID;
    const Cparameter_t info = Ask("GET_SET_INFO", ask);
    if (info.ERRCODE == 0 && info.QUERY != query)
      return query + ": set " + std::to_string(found.SET_ID) + " describes " +
             info.QUERY;
    if (info.ERRCODE != 0 && strict) return query + ": info failed " + info.ERRMSG;
    return "";
  }

  Names expected_;
  std::mutex mutex_;
  std::map<std::string, unsigned> ids_;
};

TEST_F(DtarvinodStoreStress, RandomKillsLoseNoAnswerAfterwardsAndNoSet) {
  MemberStandIn m1(MemberFixture(4, 0.9, 0.1)), m2(MemberFixture(3, 0.85, 0.1));
  Start({{1, &m1}, {2, &m2}});
  {
    Cparameter_t search = Search({"1.t1", "1.t2", "2.t1"});
    search.QUERY = Query(0);
    const Cparameter_t found = Ask("RETRIEVE", search);
    ASSERT_EQ(found.ERRCODE, 0) << found.ERRMSG;
    Cparameter_t page;
    page.SET_ID = found.SET_ID;
    page.COUNTER = 10;
    const Cparameter_t docs = Ask("GET_DOCUMENTS_FROM_RESULT", page);
    ASSERT_EQ(docs.ERRCODE, 0) << docs.ERRMSG;
    expected_ = Ids(docs);
    ASSERT_FALSE(expected_.empty());
  }

  constexpr int kClients = 6;
  constexpr int kQueries = 40;
  const int kills_wanted = KillsWanted();
  std::atomic<bool> stop{false};
  std::atomic<int> kills{0};
  std::vector<std::string> wrong;
  std::mutex wrong_mutex;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      std::mt19937 rng(c);
      while (!stop) {
        const std::string problem =
            Round(Query(static_cast<int>(rng() % kQueries)), false);
        if (!problem.empty()) {
          std::lock_guard<std::mutex> lock(wrong_mutex);
          wrong.push_back(problem);
        }
      }
    });
  }
  // Kills land at random moments of random request processes; bounded in
  // count and time.
  std::mt19937 rng(7);
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(4);
  while (kills < kills_wanted && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
    const std::vector<pid_t> pids = ChildProcesses(server_->pid());
    if (pids.empty()) continue;
    if (::kill(pids[rng() % pids.size()], SIGKILL) == 0) ++kills;
  }
  stop = true;
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(kills.load(), kills_wanted);
  for (const std::string& problem : wrong) ADD_FAILURE() << problem;

  // Afterwards every request is answered, and rightly.
  for (int q = 0; q < kQueries; ++q) {
    const std::string problem = Round(Query(q), true);
    EXPECT_EQ(problem, "");
  }
  const std::string out = server_->Output();
  int recoveries = 0;
  for (std::size_t at = 0;
       (at = out.find("store was recovered", at)) != std::string::npos; ++at)
    ++recoveries;
  std::cout << kills.load() << " kills, " << recoveries << " recoveries, "
            << ids_.size() << " sets" << std::endl;
  RecordProperty("recoveries", recoveries);
  EXPECT_EQ(server_->Interrupt(), 0);
}

}  // namespace

// dtarvinod on a full disk: a small file system of its own mounted over the
// database directory (the test runs in a private mount namespace), filled
// with one file and freed again while clients search, page and describe
// sets. Stored sets stay readable while the disk is full, the server serves
// again by itself once there is room, with the sets made before, a stop
// ends it in every state, and a restart that reuses the store comes up on a
// nearly full disk.
#include <db.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/UniqueFd.h"
#include "dserver/member_fixture.h"
#include "dserver/process/member_servers.h"
#include "dserver/set_m.h"
#include "dserver/set_records.h"

namespace {

constexpr const char* kReuse = "<RESULTSET REUSE=\"TRUE\"/>";

// Fills the file system that holds `path` with one file, then gives `room`
// bytes back.
void Fill(const std::string& path, off_t room = 0) {
  {
    std::ofstream out(path, std::ios::binary);
    const std::string block(1 << 16, 'x');
    while (out.write(block.data(), block.size())) {
    }
  }
  if (room > 0) {
    const off_t size = static_cast<off_t>(std::filesystem::file_size(path));
    ASSERT_EQ(::truncate(path.c_str(), size > room ? size - room : 0), 0);
  }
}

// The k-th query: distinct texts that every stand-in document matches (a
// word matches when a section value contains it).
std::string Query(unsigned k) {
  static const char* const kParts[] = {"a", "p", "l", "e", "ap"};
  std::string query = "apple";
  do {
    query += std::string(" ") + kParts[k % 5];
    k /= 5;
  } while (k != 0);
  return query;
}

// Makes the engine declare the store's environment failed, as a write
// that fails at a bad moment does. From a process of its own, which ends:
// the engine keeps a failed environment's files open.
void FailEnvironment(const std::string& home) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    DB_ENV* env = nullptr;
    const std::string log = home + "/log";
    if (db_env_create(&env, 0) != 0 || env->set_lg_dir(env, log.c_str()) != 0 ||
        env->open(env, home.c_str(), 0, 0) != 0)
      ::_exit(1);
    env->set_flags(env, DB_PANIC_ENVIRONMENT, 1);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

class DtarvinodFullDisk : public DtarvinodWithMembers {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mount("tmpfs", files_.db().c_str(), "tmpfs", 0, "size=16m"), 0)
        << std::strerror(errno);
    filler_ = files_.db() + "/filler";
  }
  void TearDown() override {
    server_.reset();
    ::umount2(files_.db().c_str(), MNT_DETACH);
  }

  void StartMembers(const std::string& config = kReuse) {
    m1_ = std::make_unique<MemberStandIn>(MemberFixture(4, 0.9, 0.1));
    m2_ = std::make_unique<MemberStandIn>(MemberFixture(3, 0.85, 0.1));
    Start({{1, m1_.get()}, {2, m2_.get()}}, {}, config);
  }
  void Restart(const std::string& config = kReuse) {
    server_ = std::make_unique<RunningServer>(
        BinPath("dtarvinod"), files_.WriteConfig(config));
  }
  // A restart that may fail: true when it serves, false when it ended
  // with status 1.
  bool RestartMayFail() {
    server_ = std::make_unique<RunningServer>(
        BinPath("dtarvinod"), files_.WriteConfig(kReuse),
        std::vector<std::string>{}, "dtravino");
    const std::string stat = "/proc/" + std::to_string(server_->pid()) + "/stat";
    EXPECT_TRUE(WaitFor([&] {
      std::string pid, name, state;
      std::ifstream(stat) >> pid >> name >> state;
      return server_->Output().find("listenfd : ") != std::string::npos ||
             state == "Z";
    })) << server_->Output();
    if (server_->Output().find("listenfd : ") != std::string::npos) return true;
    EXPECT_EQ(server_->WaitExit(), 1) << server_->Output();
    return false;
  }

  Cparameter_t Find(unsigned k) {
    Cparameter_t search = Search({"1.t1", "1.t2", "2.t1"});
    search.QUERY = Query(k);
    return Ask("RETRIEVE", search);
  }
  // "" when set `id` reads as the set of query `k`, else what was wrong.
  std::string Read(unsigned id, unsigned k) {
    Cparameter_t ask;
    ask.SET_ID = id;
    const Cparameter_t info = Ask("GET_SET_INFO", ask);
    if (info.ERRCODE != 0) return "info " + std::to_string(info.ERRCODE);
    if (info.QUERY != Query(k)) return "info describes " + info.QUERY;
    Cparameter_t page;
    page.SET_ID = id;
    page.COUNTER = 10;
    const Cparameter_t docs = Ask("GET_DOCUMENTS_FROM_RESULT", page);
    if (docs.ERRCODE != 0) return "page " + std::to_string(docs.ERRCODE);
    if (Ids(docs) != expected_) return "wrong page";
    return "";
  }
  // Makes the sets of queries [from, to) and remembers them.
  void Make(unsigned from, unsigned to) {
    for (unsigned k = from; k < to; ++k) {
      const Cparameter_t found = Find(k);
      ASSERT_EQ(found.ERRCODE, 0) << found.ERRMSG;
      ASSERT_NE(found.SET_ID, 0u);
      sets_[found.SET_ID] = k;
      if (expected_.empty()) {
        Cparameter_t page;
        page.SET_ID = found.SET_ID;
        page.COUNTER = 10;
        expected_ = Ids(Ask("GET_DOCUMENTS_FROM_RESULT", page));
        ASSERT_FALSE(expected_.empty());
      }
    }
  }
  // Every set made so far reads right.
  void ExpectSetsKept() {
    for (const auto& [id, k] : sets_) EXPECT_EQ(Read(id, k), "") << "set " << id;
  }
  // A new search is stored (waiting for the store to serve again) under a
  // set id that names no earlier set.
  void ExpectNewSetStored(unsigned k) {
    Cparameter_t found;
    EXPECT_TRUE(WaitFor([&] {
      found = Find(k);
      return found.ERRCODE == 0;
    })) << found.ERRMSG << server_->Output();
    if (found.ERRCODE != 0) return;
    EXPECT_GT(found.SET_ID, sets_.empty() ? 0u : sets_.rbegin()->first);
    sets_[found.SET_ID] = k;
    EXPECT_EQ(Read(found.SET_ID, k), "");
  }
  // Stops the server: 0 with the store closed cleanly, else 1 after the one
  // line that says why.
  void ExpectStop() {
    const int status = server_->Interrupt(kPatience, SIGTERM);
    const std::string out = server_->Output();
    ASSERT_TRUE(status == 0 || status == 1) << status << out;
    EXPECT_FALSE(Exists(files_.pid_path()));
    const std::size_t line = out.find("close set error..");
    if (status == 0) {
      EXPECT_EQ(line, std::string::npos) << out;
      return;
    }
    ASSERT_NE(line, std::string::npos) << out;
    EXPECT_EQ(out.find('\n', line) + 1, out.size()) << out;
  }

  std::string filler_;
  std::unique_ptr<MemberStandIn> m1_, m2_;
  std::vector<std::string> expected_;
  std::map<unsigned, unsigned> sets_;  // set id -> query
};

// Eight clients search (storing new sets), page and describe sets made
// before while the disk fills up and is freed again.
TEST_F(DtarvinodFullDisk, ServesThroughAFullDiskUnderLoad) {
  StartMembers();
  Make(0, 20);
  const std::map<unsigned, unsigned> before = sets_;

  enum Phase { kRoom, kFull, kFreed };
  std::atomic<int> phase{kRoom};
  std::atomic<bool> stop{false};
  std::atomic<unsigned> next_query{1000};
  std::atomic<int> rounds_full{0}, stored_full{0};
  std::mutex mutex;
  std::vector<std::string> wrong, wrong_full;
  std::vector<std::thread> clients;
  for (int c = 0; c < 8; ++c) {
    clients.emplace_back([&, c] {
      auto it = before.begin();
      std::advance(it, c % before.size());
      while (!stop) {
        const int now = phase;
        // A new search may fail while the disk is full; a stored set must
        // read right in every phase.
        if (Find(next_query++).ERRCODE == 0 && now == kFull) ++stored_full;
        std::string problem = Read(it->first, it->second);
        if (!problem.empty()) {
          std::lock_guard<std::mutex> lock(mutex);
          (now == kFull ? wrong_full : wrong)
              .push_back("phase " + std::to_string(now) + ": set " +
                         std::to_string(it->first) + ": " + problem);
        }
        if (now == kFull) ++rounds_full;
        if (++it == before.end()) it = before.begin();
      }
    });
  }
  Fill(filler_);
  phase = kFull;
  // Some rounds of every client while the disk is full.
  const bool rounds_had = WaitFor([&] { return rounds_full >= 16; });
  ASSERT_EQ(::unlink(filler_.c_str()), 0);
  phase = kFreed;
  ExpectNewSetStored(5000);
  stop = true;
  for (std::thread& client : clients) client.join();
  for (const std::string& problem : wrong) ADD_FAILURE() << problem;
  // A write the engine cannot undo on the full disk can still make it
  // declare the environment failed: until the server has recovered the
  // store, reads fail too and the requests in flight are ended. Failed reads
  // on the full disk are that window's only when the server recovered it.
  const bool recovered =
      server_->Output().find("the store was recovered") != std::string::npos;
  if (!recovered) {
    EXPECT_TRUE(rounds_had);
    for (const std::string& problem : wrong_full) ADD_FAILURE() << problem;
  }
  std::cout << rounds_full << " rounds on the full disk, " << stored_full
            << " of them stored a new set, " << wrong_full.size()
            << " reads failed" << (recovered ? " (the store was recovered)" : "")
            << std::endl;

  ExpectSetsKept();
  // And once more, stopped while the disk is full.
  Fill(filler_);
  ExpectStop();
}

// A store call that finds the environment failed has the server recover
// the store, with every set kept; a stop ends a server whose store failed
// (status 1, one line); the restart that reuses the store comes up on a
// nearly full disk, with the sets.
TEST_F(DtarvinodFullDisk, AFailedStoreIsRecoveredAndAStopEndsIt) {
  StartMembers();
  Make(0, 10);
  const std::string home = files_.db() + "/set";
  FailEnvironment(home);
  ExpectNewSetStored(10);
  ExpectSetsKept();
  EXPECT_NE(server_->Output().find("the store was recovered"),
            std::string::npos);

  FailEnvironment(home);
  EXPECT_EQ(server_->Interrupt(kPatience, SIGTERM), 1);
  const std::string out = server_->Output();
  EXPECT_NE(out.find("close set error.." + set_m::err_msg(DB_RUNRECOVERY) + "\n"),
            std::string::npos)
      << out;
  EXPECT_FALSE(Exists(files_.pid_path()));

  Fill(filler_, 64 << 10);
  Restart();
  ASSERT_TRUE(server_->ready()) << server_->Output();
  EXPECT_NE(server_->Output().find("it was recovered"), std::string::npos)
      << server_->Output();
  ExpectSetsKept();
  ASSERT_EQ(::unlink(filler_.c_str()), 0);
  ExpectNewSetStored(11);
  ExpectStop();
}

// The engine's failure on a full disk, after sets were stored since the last
// clean start, and a recovery that finds no room; stopped, some room given
// back and restarted: whether the store is recovered or made anew, an id
// given out before names its own set or none, and no new set takes one.
TEST_F(DtarvinodFullDisk, NoIdIsGivenOutTwiceWhateverBecomesOfTheStore) {
  StartMembers();
  Make(0, 10);
  ExpectStop();
  Restart();
  ASSERT_TRUE(server_->ready()) << server_->Output();
  // Since the clean start: in the log and the shared cache alone.
  Make(10, 40);

  const std::string home = files_.db() + "/set";
  FailEnvironment(home);
  // The regions' room stays taken when the recovery removes them, as while
  // a program keeps the disk full.
  std::vector<UniqueFd> regions;
  for (const auto& entry : std::filesystem::directory_iterator(home))
    if (entry.path().filename().string().rfind("__db.", 0) == 0)
      regions.emplace_back(::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC));
  Fill(filler_);
  const Cparameter_t found = Find(100);
  if (found.ERRCODE == 0) sets_[found.SET_ID] = 100;
  EXPECT_TRUE(WaitFor([&] {
    Find(101);
    return server_->Output().find("cannot be recovered: " +
                                  set_m::err_msg(ENOSPC)) != std::string::npos;
  })) << server_->Output();
  EXPECT_EQ(server_->Interrupt(kPatience, SIGTERM), 1) << server_->Output();

  // Some room given back, less than the regions take.
  const off_t filled = static_cast<off_t>(std::filesystem::file_size(filler_));
  ASSERT_EQ(::truncate(filler_.c_str(), filled - (512 << 10)), 0);
  std::string path = "recovered";
  bool all_kept = true;
  if (!RestartMayFail()) {
    // No room for a new store beside the old: the old is kept, whole.
    path = "kept, then recovered with room";
    EXPECT_NE(server_->Output().find("; it is kept as it is\n"),
              std::string::npos)
        << server_->Output();
    regions.clear();
    ASSERT_EQ(::unlink(filler_.c_str()), 0);
    Restart();
    ASSERT_TRUE(server_->ready()) << server_->Output();
  } else if (server_->Output().find("a new, empty store was made") !=
             std::string::npos) {
    path = "made anew";
    all_kept = false;
  }
  std::cout << "the restart's store: " << path << std::endl;
  if (all_kept) ExpectSetsKept();
  for (const auto& [id, k] : sets_) {
    // Its own set, or none.
    Cparameter_t ask;
    ask.SET_ID = id;
    if (Ask("GET_SET_INFO", ask).ERRCODE == -8103) continue;
    EXPECT_EQ(Read(id, k), "") << "set " << id;
  }
  regions.clear();
  ::unlink(filler_.c_str());
  ExpectNewSetStored(200);
  ExpectNewSetStored(201);
  ExpectStop();
}

// A store that cannot be recovered for lack of room, where no new one fits
// beside it either: the start fails in one line and the old store stays
// whole; a later start with room recovers every set and stores new ones.
TEST_F(DtarvinodFullDisk, ARenewalWithoutRoomKeepsTheOldStore) {
  StartMembers();
  Make(0, 5);
  // Some larger sets, so that the old store holds more than its regions.
  const std::string home = files_.db() + "/set";
  {
    set_m store("sample", files_.db(), 0, true);
    ASSERT_EQ(server_->Interrupt(), 0);
    ASSERT_EQ(store.OpenSetDB(), 0);
    const std::vector<dset_post_t> entries(20000, dset_post_t{1, 1, 7, 0.5f});
    for (int i = 0; i < 8; ++i) {
      unsigned id = 0;
      ASSERT_EQ(store.Set_insert("large" + std::to_string(i), "", 1, entries,
                                 "", "", id),
                0);
    }
    ASSERT_EQ(store.CloseSetDB(), 0);
  }
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("__db.", 0) == 0)
      std::filesystem::remove(entry.path());
    else
      files.push_back(entry.path().string());
  }
  // Room for the pid file, none for a store.
  Fill(filler_, 64 << 10);

  ASSERT_FALSE(RestartMayFail());
  const std::string line =
      "[ERROR] The result-set store cannot be recovered for lack of room "
      "(No space left on device); a new store cannot be made beside it (";
  EXPECT_NE(server_->Output().find(line), std::string::npos)
      << server_->Output();
  for (const std::string& file : files) EXPECT_TRUE(Exists(file)) << file;
  EXPECT_FALSE(Exists(home + ".new"));
  EXPECT_FALSE(Exists(home + ".old"));

  ASSERT_EQ(::unlink(filler_.c_str()), 0);
  Restart();
  ASSERT_TRUE(server_->ready()) << server_->Output();
  ExpectSetsKept();
  ExpectNewSetStored(20);
  ExpectStop();
}

// A store that has lost its lock file, or its counters, is made anew, its
// set ids going on past every one given out; when the id-reservation file
// cannot tell them, the start fails and the store is kept.
TEST_F(DtarvinodFullDisk, AStoreThatIsNotWholeIsMadeAnewPastEveryId) {
  StartMembers();
  Make(0, 5);
  const std::string home = files_.db() + "/set";
  const std::string ids = home + ".ids";
  ExpectStop();
  struct Case {
    const char* what;
    std::string lost;
  } cases[] = {{"_SET_LOCK_FILE", home + "/_SET_LOCK_FILE"},
               {"counters", home + "/sample.SET"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(c.lost);
    std::filesystem::copy_file(ids, ids + ".kept");
    // Without the reservations the old store is kept as it is.
    std::filesystem::remove(ids);
    ASSERT_FALSE(RestartMayFail());
    EXPECT_NE(server_->Output().find(
                  "[ERROR] The result-set store has no " + std::string(c.what) +
                  "; no new store is made, since the set ids given out cannot "
                  "be established (" + ids + ": " + set_m::err_msg(ENOENT) +
                  "); it is kept as it is\n"),
              std::string::npos)
        << server_->Output();
    std::filesystem::rename(ids + ".kept", ids);

    const unsigned last = sets_.rbegin()->first;
    Restart();
    ASSERT_TRUE(server_->ready()) << server_->Output();
    EXPECT_NE(server_->Output().find("[WARNING] The result-set store has no " +
                                     std::string(c.what) +
                                     "; a new, empty store was made, its set "
                                     "ids going on past "),
              std::string::npos)
        << server_->Output();
    Cparameter_t ask;
    ask.SET_ID = last;
    EXPECT_EQ(Ask("GET_SET_INFO", ask).ERRCODE, -8103);
    ExpectNewSetStored(20);
    EXPECT_EQ(sets_.rbegin()->first, SetIdBlockEnd(last) + 1);
    ExpectStop();
  }
}

// A pid file that a full disk leaves empty names no server: the start
// fails, saying why, and leaves none.
TEST_F(DtarvinodFullDisk, APidFileThatCannotBeWrittenFailsTheStart) {
  StartMembers();
  ExpectStop();
  Fill(filler_);
  EXPECT_FALSE(RestartMayFail());
  EXPECT_NE(server_->Output().find("[ERROR] " + files_.pid_path() +
                                   " cannot be written: " +
                                   std::strerror(ENOSPC) + "\n"),
            std::string::npos)
      << server_->Output();
  EXPECT_FALSE(Exists(files_.pid_path()));
}

}  // namespace

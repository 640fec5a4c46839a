// The store shared by forked request processes: handles opened once by the
// parent, writers and readers in several processes at once, a writer killed
// part-way through a store, a reader killed inside the engine, and a start-up
// on what such a kill left.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "set_store_fixture.h"

namespace {

// Entries of one version of one key of one process; the size varies with it.
std::vector<dset_post_t> Version(unsigned child, unsigned key, unsigned version) {
  const unsigned seed = child * 1000003u + key * 1009u + version;
  return MakeEntries(seed, seed * 7919u % 300u);
}

// Stores and reads back sets for `seconds`; returns 0 or the line of the first
// mismatch. Each process owns its keys, so what it reads must be what it wrote.
int StressChild(set_m& store, unsigned child, int seconds,
                const std::string& report) {
  std::mt19937 rng(child);
  std::map<unsigned, std::pair<unsigned, unsigned>> mine;  // key -> id, version
  unsigned inserts = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    unsigned key = static_cast<unsigned>(mine.size());
    if (!mine.empty() && rng() % 3 == 0) key = rng() % mine.size();
    auto& [id, version] = mine[key];
    ++version;
    const auto entries = Version(child, key, version);
    const std::string name = std::to_string(child) + "/" + std::to_string(key);
    unsigned got = 0;
    if (store.Set_insert(name, "", version, entries, std::to_string(version),
                         "", got) != 0)
      return __LINE__;
    if (id != 0 && got != id) return __LINE__;
    id = got;
    ++inserts;

    // Read back this set and one older set of this process.
    for (unsigned k : {key, static_cast<unsigned>(rng() % mine.size())}) {
      const auto& [kid, kversion] = mine[k];
      const auto want = Version(child, k, kversion);
      unsigned n = 0, count = 0, total = 0;
      const std::string kname = std::to_string(child) + "/" + std::to_string(k);
      if (store.Set_find(kname, n, count, total) != 0 || n != kid ||
          count != want.size() || total != kversion)
        return __LINE__;
      std::vector<dset_post_t> all;
      if (store.Set_page(kid, 0, -1, all) != 0 || all != want) return __LINE__;
      const unsigned start = want.empty() ? 0 : rng() % want.size();
      std::vector<dset_post_t> page;
      if (store.Set_page(kid, start, 20, page) != 0) return __LINE__;
      const std::size_t stop = std::min<std::size_t>(want.size(), start + 20);
      if (page != std::vector<dset_post_t>(want.begin() + std::min<std::size_t>(start, want.size()),
                                           want.begin() + stop))
        return __LINE__;
      std::string skey, xq, word, stats;
      if (store.Set_meta(kid, count, total, skey, xq, word, stats) != 0 ||
          skey != kname || word != std::to_string(kversion))
        return __LINE__;
    }
  }
  std::ofstream out(report);
  out << inserts << "\n";
  for (const auto& [key, iv] : mine)
    out << key << " " << iv.first << " " << iv.second << "\n";
  return out.good() ? 0 : __LINE__;
}

TEST_F(SetStoreTest, EightProcessesStoreAndPageAtOnce) {
  constexpr unsigned kChildren = 8;
  constexpr int kSeconds = 10;
  std::vector<pid_t> pids;
  for (unsigned c = 0; c < kChildren; ++c) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
      ::_exit(StressChild(*store_, c, kSeconds,
                          dir_.str() + "/report" + std::to_string(c)));
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "child failed at line";
  }

  // Every set reads back exactly, every key has its own number, and the
  // counters count every store.
  std::set<unsigned> ids;
  unsigned keys = 0, inserts = 0;
  for (unsigned c = 0; c < kChildren; ++c) {
    std::ifstream in(dir_.str() + "/report" + std::to_string(c));
    unsigned n = 0;
    ASSERT_TRUE(in >> n);
    inserts += n;
    unsigned key, id, version;
    while (in >> key >> id >> version) {
      ++keys;
      EXPECT_TRUE(ids.insert(id).second) << id;
      unsigned found = 0, count = 0, total = 0;
      const std::string name = std::to_string(c) + "/" + std::to_string(key);
      ASSERT_EQ(store_->Set_find(name, found, count, total), 0);
      EXPECT_EQ(found, id);
      EXPECT_EQ(ReadAll(id), Version(c, key, version)) << name;
    }
  }
  EXPECT_GT(keys, kChildren);
  RecordProperty("inserts", static_cast<int>(inserts));
  unsigned cur = 0, t = 0;
  ASSERT_EQ(store_->get_cur_setnumber(cur), 0);
  ASSERT_EQ(store_->get_time_sequence(t), 0);
  EXPECT_EQ(cur, keys);
  EXPECT_EQ(t, inserts);
}

int g_stop_pipe = -1;
int g_stop_after = 0;

// In the child: tell the parent where the store stands, then wait to be killed.
void StopNow() {
  char c = 1;
  if (::write(g_stop_pipe, &c, 1) != 1) ::_exit(3);
  for (;;) ::pause();
}

void StopHere(int writes_done) {
  if (writes_done == g_stop_after) StopNow();
}

// Runs `work` in a child, which stops itself through a hook that calls
// StopNow, and kills the child there with SIGKILL.
template <typename Work>
void KillWhereItStops(Work work) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    g_stop_pipe = fds[1];
    work();
    ::_exit(2);  // never reached: the hook waits for the kill
  }
  ::close(fds[1]);
  char c = 0;
  ASSERT_EQ(::read(fds[0], &c, 1), 1) << "child finished before the kill";
  ::close(fds[0]);
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// Runs Set_insert in a child that is killed after `writes` writes.
void KillInsertAfter(set_m& store, const std::string& key,
                     const std::vector<dset_post_t>& entries, int writes) {
  KillWhereItStops([&] {
    g_stop_after = writes;
    set_m::set_insert_hook(StopHere);
    unsigned n = 0;
    store.Set_insert(key, "", 1, entries, "", "", n);
  });
}

// Reads set `id` in a child that is killed inside the engine's read, with
// the engine's latch and lock held.
void KillReaderInsideEngine(set_m& store, unsigned id) {
  KillWhereItStops([&] {
    set_m::set_engine_read_hook(StopNow);
    std::vector<dset_post_t> out;
    store.Set_page(id, 0, -1, out);
  });
}

TEST_F(SetStoreTest, WriterKilledMidwayLeavesNothingHalfStored) {
  // A new set has five writes (entries, meta, key, two counters), a refresh
  // four (entries, meta, key, clock). Killed between two of them, the writer
  // leaves an unfinished transaction, which the check rolls back.
  for (int writes = 1; writes <= 5; ++writes) {
    SCOPED_TRACE("killed after write " + std::to_string(writes));
    const std::string key = "new" + std::to_string(writes);
    KillInsertAfter(*store_, key, MakeEntries(writes, 1000), writes);
    ASSERT_EQ(store_->CheckSetDB(), 0);

    unsigned id = 0, count = 0, total = 0, cur = 0;
    ASSERT_EQ(store_->Set_find(key, id, count, total), 0);
    EXPECT_EQ(id, 0u);
    ASSERT_EQ(store_->get_cur_setnumber(cur), 0);
    // The next requests are served, numbered as if the killed store never was.
    const auto again = MakeEntries(writes + 100, 7);
    const unsigned stored = Insert(key, again);
    EXPECT_EQ(stored, cur + 1);
    EXPECT_EQ(ReadAll(stored), again);
    const unsigned other = Insert("after" + std::to_string(writes), again);
    EXPECT_EQ(other, stored + 1);
    EXPECT_EQ(ReadAll(other), again);
  }
  for (int writes = 1; writes <= 4; ++writes) {
    SCOPED_TRACE("refresh killed after write " + std::to_string(writes));
    const std::string key = "old" + std::to_string(writes);
    const auto before = MakeEntries(writes, 500);
    const unsigned id = Insert(key, before);
    KillInsertAfter(*store_, key, MakeEntries(writes + 50, 20), writes);
    ASSERT_EQ(store_->CheckSetDB(), 0);
    unsigned found = 0, count = 0, total = 0;
    ASSERT_EQ(store_->Set_find(key, found, count, total), 0);
    EXPECT_EQ(found, id);
    EXPECT_EQ(count, before.size());
    EXPECT_EQ(ReadAll(id), before);
    EXPECT_EQ(Insert(key, MakeEntries(writes + 60, 3)), id);
    EXPECT_EQ(ReadAll(id), MakeEntries(writes + 60, 3));
  }
}

TEST_F(SetStoreTest, ReaderKilledInsideTheEngineIsRecoveredWithEverySet) {
  const unsigned first = Insert("first", MakeEntries(1, 900));
  const unsigned second = Insert("second", MakeEntries(2, 30));
  KillReaderInsideEngine(*store_, first);
  ASSERT_EQ(store_->CheckSetDB(), DB_RUNRECOVERY);
  ASSERT_EQ(store_->RecoverSetDB(), 0);
  EXPECT_EQ(store_->CheckSetDB(), 0);

  EXPECT_EQ(ReadAll(first), MakeEntries(1, 900));
  EXPECT_EQ(ReadAll(second), MakeEntries(2, 30));
  unsigned found = 0, count = 0, total = 0;
  ASSERT_EQ(store_->Set_find("second", found, count, total), 0);
  EXPECT_EQ(found, second);
  // Numbering goes on after every number handed out before.
  EXPECT_EQ(Insert("third", MakeEntries(3, 5)), second + 1);
  EXPECT_EQ(Insert("first", MakeEntries(4, 5)), first);
}

TEST(SetStoreStartup, ReuseRecoversAStoreLeftWithALatchHeld) {
  TempDir dir;
  // A server that stored a set, lost a request process inside the engine and
  // was itself killed: nothing closed, a latch held.
  const pid_t server = ::fork();
  ASSERT_GE(server, 0);
  if (server == 0) {
    set_m store("TEST", dir.str(), 0, true);
    unsigned id = 0;
    if (store.StartSetDB(false) != 0 ||
        store.Set_insert("kept", "", 9, MakeEntries(5, 40), "", "", id) != 0 ||
        id != 1)
      ::_exit(1);
    KillReaderInsideEngine(store, id);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(server, &status, 0), server);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  set_m store("TEST", dir.str(), 0, true);
  SetDBStart how = SetDBStart::kOpened;
  ASSERT_EQ(store.StartSetDB(true, &how), 0);
  EXPECT_EQ(how, SetDBStart::kRecovered);
  std::vector<dset_post_t> out;
  ASSERT_EQ(store.Set_page(1, 0, -1, out), 0);
  EXPECT_EQ(out, MakeEntries(5, 40));
  unsigned id = 0;
  ASSERT_EQ(store.Set_insert("next", "", 1, MakeEntries(6, 2), "", "", id), 0);
  EXPECT_EQ(id, 2u);
  ASSERT_EQ(store.CloseSetDB(), 0);

  // A store closed in order is joined, not recovered.
  set_m again("TEST", dir.str(), 0, true);
  ASSERT_EQ(again.StartSetDB(true, &how), 0);
  EXPECT_EQ(how, SetDBStart::kOpened);
  EXPECT_EQ(again.CloseSetDB(), 0);
}

// A store an older build made (a Concurrent Data Store, no log) is converted
// at a reuse: every set is kept and numbering goes on; the next start joins
// it as it is.
TEST(SetStoreStartup, ReuseConvertsAStoreOfAnOlderBuild) {
  TempDir dir;
  WriteOlderBuildStore(dir.str(), "TEST", "old key", MakeEntries(7, 30),
                       "1,5,0;");
  {
    set_m store("TEST", dir.str(), 0, true);
    SetDBStart how = SetDBStart::kOpened;
    ASSERT_EQ(store.StartSetDB(true, &how), 0);
    EXPECT_EQ(how, SetDBStart::kConverted);
    unsigned id = 0, count = 0, total = 0;
    ASSERT_EQ(store.Set_find("old key", id, count, total), 0);
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(count, 30u);
    std::vector<dset_post_t> out;
    ASSERT_EQ(store.Set_page(1, 0, -1, out), 0);
    EXPECT_EQ(out, MakeEntries(7, 30));
    ASSERT_EQ(store.Set_insert("new key", "", 1, MakeEntries(8, 2), "", "", id),
              0);
    EXPECT_EQ(id, 2u);
    ASSERT_EQ(store.CloseSetDB(), 0);
  }
  set_m again("TEST", dir.str(), 0, true);
  SetDBStart how = SetDBStart::kConverted;
  ASSERT_EQ(again.StartSetDB(true, &how), 0);
  EXPECT_EQ(how, SetDBStart::kOpened);
  std::vector<dset_post_t> out;
  ASSERT_EQ(again.Set_page(2, 0, -1, out), 0);
  EXPECT_EQ(out, MakeEntries(8, 2));
  EXPECT_EQ(again.CloseSetDB(), 0);
}

// Request processes holding the store open at once, as 256 clients make
// them, each joining it and reading: every one is served, also on regions
// that an earlier build made with the engine's default room for mutexes,
// which a start that reuses the store makes anew.
TEST(SetStoreStartup, ThreeHundredProcessesHoldTheStoreAtOnce) {
  TempDir dir;
  unsigned id = 0;
  {
    set_m store("TEST", dir.str(), 0, true);
    ASSERT_EQ(store.StartSetDB(false), 0);
    ASSERT_EQ(store.Set_insert("k", "", 1, MakeEntries(3, 20), "", "", id), 0);
    ASSERT_EQ(store.CloseSetDB(), 0);
  }
  const std::string home = dir.str() + "/set";
  for (const auto& e : std::filesystem::directory_iterator(home))
    if (e.path().filename().string().rfind("__db.", 0) == 0)
      std::filesystem::remove(e.path());
  {
    DB_ENV* env = nullptr;
    ASSERT_EQ(db_env_create(&env, 0), 0);
    env->set_thread_count(env, 4096);
    env->set_data_dir(env, home.c_str());
    env->set_lg_dir(env, (home + "/log").c_str());
    ASSERT_EQ(env->open(env, home.c_str(),
                        DB_CREATE | DB_INIT_LOCK | DB_INIT_LOG |
                            DB_INIT_MPOOL | DB_INIT_TXN | DB_RECOVER,
                        0),
              0);
    ASSERT_EQ(env->close(env, 0), 0);
  }

  set_m store("TEST", dir.str(), 0, true);
  ASSERT_EQ(store.StartSetDB(true), 0);
  int served[2], release[2];
  ASSERT_EQ(::pipe(served), 0);
  ASSERT_EQ(::pipe(release), 0);
  constexpr int kProcesses = 300;
  std::vector<pid_t> pids;
  for (int i = 0; i < kProcesses; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(release[1]);
      unsigned found = 0, count = 0, total = 0;
      std::vector<dset_post_t> out;
      const bool ok = store.Set_find("k", found, count, total) == 0 &&
                      found == id && store.Set_page(id, 0, 5, out) == 0 &&
                      out.size() == 5;
      const char done = ok ? 'y' : 'n';
      (void)!::write(served[1], &done, 1);
      char go;
      (void)!::read(release[0], &go, 1);  // held open until every one is in
      store.LeaveSetDB();
      ::_exit(ok ? 0 : 1);
    }
    pids.push_back(pid);
  }
  ::close(release[0]);
  int ok = 0;
  for (int i = 0; i < kProcesses; ++i) {
    char done = 0;
    ASSERT_EQ(::read(served[0], &done, 1), 1);
    ok += done == 'y';
  }
  ::close(release[1]);
  for (const pid_t pid : pids) ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(ok, kProcesses);
  ::close(served[0]);
  ::close(served[1]);
  EXPECT_EQ(store.CloseSetDB(), 0);
}

}  // namespace

// Finding, storing, describing and paging sets in a real store.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>

#include "set_store_fixture.h"

namespace {

// The insert hook is a plain function that receives just a write count, so the path of the lock
// file reaches it through this global. It has to be set before the insert that fires the hook.
std::string g_lock_path;

struct Counters {
  unsigned cur = 0, check_point = 0, time_sequence = 0;
};

// Uses EXPECT rather than ASSERT because a fatal assertion can't return from a function that
// yields a value. A failed read is therefore reported and the test goes on.
Counters ReadCounters(set_m& s) {
  Counters c;
  EXPECT_EQ(s.get_cur_setnumber(c.cur), 0);
  EXPECT_EQ(s.get_check_point(c.check_point), 0);
  EXPECT_EQ(s.get_time_sequence(c.time_sequence), 0);
  return c;
}

TEST_F(SetStoreTest, AppendFindAndMeta) {
  // Starting at 7 shows that a miss writes zeros. An unknown key is not an error: the call returns
  // 0 and set number 0 means "not found".
  unsigned n = 7, count = 7, total = 7;
  ASSERT_EQ(store_->Set_find("never stored", n, count, total), 0);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(total, 0u);

  const auto a = MakeEntries(1, 40), b = MakeEntries(2, 1);
  // The total is stored as given and is independent of the entries held: this set keeps 40 entries
  // with a total of 1000.
  EXPECT_EQ(Insert("a", a, 1000, "stats-a"), 1u);
  EXPECT_EQ(Insert("b", b, 5), 2u);
  EXPECT_EQ(Insert("", {}, 0), 3u);  // an empty key and an empty set are sets too

  ASSERT_EQ(store_->Set_find("a", n, count, total), 0);
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(count, 40u);
  EXPECT_EQ(total, 1000u);
  EXPECT_EQ(ReadAll(1), a);
  EXPECT_EQ(ReadAll(2), b);
  EXPECT_TRUE(ReadAll(3).empty());

  // The old text in word must be gone after the call, so an empty stored value overwrites what the
  // caller held.
  std::string key, xq, word = "old", stats;
  ASSERT_EQ(store_->Set_meta(1, count, total, key, xq, word, stats), 0);
  EXPECT_EQ(count, 40u);
  EXPECT_EQ(total, 1000u);
  EXPECT_EQ(key, "a");
  EXPECT_EQ(xq, "<xq/>");
  EXPECT_EQ(word, "");
  EXPECT_EQ(stats, "stats-a");
  total = 0;
  ASSERT_EQ(store_->Set_meta(2, total, key, xq, word, stats), 0);
  EXPECT_EQ(total, 5u);
  EXPECT_EQ(key, "b");
  // Numbers 1 to 3 are in use here, so 0 and 4 test both edges of the range and UINT_MAX the far
  // end.
  for (unsigned absent : {0u, 4u, UINT_MAX})
    EXPECT_EQ(store_->Set_meta(absent, count, total, key, xq, word, stats), -8103)
        << absent;

  // Three new keys raise the set number and the time sequence alike. They part once a key is
  // refreshed, since a refresh advances just the time sequence.
  const Counters c = ReadCounters(*store_);
  EXPECT_EQ(c.cur, 3u);
  EXPECT_EQ(c.check_point, 0u);
  EXPECT_EQ(c.time_sequence, 3u);
}

TEST_F(SetStoreTest, RefreshKeepsTheSetNumberAndReplacesEverything) {
  // This set takes number 1 and acts as a neighbour: a refresh of "k" that wrote to the wrong
  // records would show when set 1 is read again at the end.
  ASSERT_EQ(Insert("other", MakeEntries(9, 2)), 1u);
  const unsigned id = Insert("k", MakeEntries(1, 500), 900, "first");
  ASSERT_EQ(id, 2u);
  const Counters before = ReadCounters(*store_);

  const auto three = MakeEntries(2, 3);
  // Going from 500 entries to 3 makes leftovers visible: if the old tail survived, reading the
  // whole set would return more than these three.
  EXPECT_EQ(Insert("k", three, 12, "second"), id);
  unsigned n = 0, count = 0, total = 0;
  ASSERT_EQ(store_->Set_find("k", n, count, total), 0);
  EXPECT_EQ(n, id);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(total, 12u);
  EXPECT_EQ(ReadAll(id), three);
  std::string key, xq, word, stats;
  ASSERT_EQ(store_->Set_meta(id, count, total, key, xq, word, stats), 0);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(stats, "second");

  // Refreshed with nothing, as a failed member search leaves it.
  EXPECT_EQ(Insert("k", {}, 0, "third"), id);
  ASSERT_EQ(store_->Set_find("k", n, count, total), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(ReadAll(id).empty());

  const Counters after = ReadCounters(*store_);
  // Two keys were stored before, so both counters stood at 2. The two refreshes leave the set
  // number at 2 and take the time sequence to 4.
  EXPECT_EQ(after.cur, before.cur);
  EXPECT_EQ(after.time_sequence, before.time_sequence + 2);
  // The neighbour is untouched.
  EXPECT_EQ(ReadAll(1), MakeEntries(9, 2));
  // A new key still gets the next number.
  EXPECT_EQ(Insert("new", MakeEntries(3, 1)), 3u);
}

TEST_F(SetStoreTest, PageSlicesTheSet) {
  const auto all = MakeEntries(5, 15);
  ASSERT_EQ(Insert("k", all), 1u);
  // The range is half open: from 3 to 7 gives entries 3, 4, 5 and 6. Equal bounds give an empty
  // page.
  const auto slice = [&](unsigned from, unsigned to) {
    return std::vector<dset_post_t>(all.begin() + from, all.begin() + to);
  };
  struct Case {
    const char* what;
    unsigned start;
    int count;
    unsigned from, to;
  };
  // Each row holds the request and then the expected half-open range, so start 3 with count 4
  // becomes 3 to 7, and start 10 with count 10 is cut to 10 to 15. The large starts guard the
  // offset arithmetic: with 12-byte entries, 0x15555556 entries span 4294967304 bytes, which in 32
  // bits would wrap to 8 and land inside the set.
  const Case cases[] = {
      {"first page", 0, 10, 0, 10},
      {"middle", 3, 4, 3, 7},
      {"cut at the end", 10, 10, 10, 15},
      {"last entry", 14, 1, 14, 15},
      {"at the end", 15, 10, 0, 0},
      {"past the end", 1000, 10, 0, 0},
      {"start beyond 32-bit byte offsets", UINT_MAX, 10, 0, 0},
      {"start whose offset wraps in 32 bits", 0x15555556u, 10, 0, 0},
      {"huge count", 2, INT_MAX, 2, 15},
      {"negative count reads to the end", 5, -1, 5, 15},
      {"most negative count", 0, INT_MIN, 0, 15},
      {"no entries asked", 4, 0, 0, 0},
  };
  // A start at or past the end still returns 0 with nothing added, so callers can tell the end of
  // a set from an unknown set, which gives an error code.
  for (const Case& c : cases) {
    std::vector<dset_post_t> out;
    EXPECT_EQ(store_->Set_page(1, c.start, c.count, out), 0) << c.what;
    EXPECT_EQ(out, slice(c.from, c.to)) << c.what;
  }

  // Pages are appended to what the caller holds.
  std::vector<dset_post_t> out = slice(0, 2);
  // The caller already holds entries 0 and 1, and this page adds 2, 3 and 4, which makes the first
  // five in order.
  ASSERT_EQ(store_->Set_page(1, 2, 3, out), 0);
  EXPECT_EQ(out, slice(0, 5));

  // An unknown set fails and leaves nothing behind, wherever the page starts.
  for (unsigned set : {0u, 2u, UINT_MAX})
    for (unsigned start : {0u, UINT_MAX}) {
      // Refilled on every round, because the failing call empties the vector and the next check
      // would otherwise prove nothing.
      out = slice(0, 2);
      EXPECT_EQ(store_->Set_page(set, start, 5, out), -8104) << set;
      EXPECT_TRUE(out.empty());
    }
}

TEST_F(SetStoreTest, CheckPointMakesOlderSetsDirty) {
  ASSERT_EQ(Insert("old", MakeEntries(1, 2)), 1u);
  bool dirty = true;
  ASSERT_EQ(store_->check_dirty(1, dirty), 0);
  EXPECT_FALSE(dirty);
  // Moves the check point past what is stored so far. Set 1 becomes dirty, while a set stored
  // after this call stays usable.
  ASSERT_EQ(store_->RefreshSetDB(), 0);
  ASSERT_EQ(Insert("new", MakeEntries(2, 2)), 2u);

  unsigned n = 9, count = 9, total = 9;
  // A dirty key has its own code, unlike a key that was not stored, which returns 0. The number is
  // zeroed in both cases, so a caller can't go on to use the outdated set by mistake.
  EXPECT_EQ(store_->Set_find("old", n, count, total), -8105);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(count, 0u);
  ASSERT_EQ(store_->check_dirty(1, dirty), 0);
  EXPECT_TRUE(dirty);
  ASSERT_EQ(store_->Set_find("new", n, count, total), 0);
  EXPECT_EQ(n, 2u);
  ASSERT_EQ(store_->check_dirty(2, dirty), 0);
  EXPECT_FALSE(dirty);
  // A refresh stamps the key anew.
  ASSERT_EQ(Insert("old", MakeEntries(1, 2)), 1u);
  EXPECT_EQ(store_->Set_find("old", n, count, total), 0);
  EXPECT_EQ(store_->check_dirty(99, dirty), -8100);
}

TEST_F(SetStoreTest, ReadOnlyStoreRefusesInsertAndPage) {
  ASSERT_EQ(Insert("k", MakeEntries(1, 4), 8), 1u);
  // A second object on the same directory, opened with false as its last argument. It refuses
  // inserts and pages with one code, while lookups by key and by number still work.
  set_m reader("TEST", dir_.str(), 0, false);
  ASSERT_EQ(reader.OpenSetDB(), 0);
  unsigned n = 0, count = 0, total = 0;
  std::vector<dset_post_t> out;
  EXPECT_EQ(reader.Set_insert("x", "", 0, {}, "", "", n), -8112);
  EXPECT_EQ(reader.Set_page(1, 0, 4, out), -8112);
  EXPECT_EQ(reader.Set_find("k", n, count, total), 0);
  EXPECT_EQ(n, 1u);
  std::string key, xq, word, stats;
  EXPECT_EQ(reader.Set_meta(1, count, total, key, xq, word, stats), 0);
  EXPECT_EQ(key, "k");
}

// The result of `op` run in a forked process, as a request process runs it:
// there it is the process's first store call, which joins the store.
int InForkedProcess(const std::function<int()>& op) {
  // The result travels through a pipe because an exit status keeps just 8 bits, too few for a code
  // such as -8110.
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return INT_MIN;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Whatever the operation writes into captured variables stays in the child's copy of memory;
    // the parent learns the return code alone. Leaving through _exit keeps the child from running
    // the test program's exit handlers.
    const int result = op();
    ::_exit(::write(pipe_ends[1], &result, sizeof result) == sizeof result ? 0
                                                                           : 1);
  }
  ::close(pipe_ends[1]);
  int result = INT_MIN;
  // The parent has closed its own write end by now, so a child that dies without writing causes
  // end of file here instead of an endless wait, and the caller gets INT_MIN.
  if (::read(pipe_ends[0], &result, sizeof result) != sizeof result)
    result = INT_MIN;
  ::close(pipe_ends[0]);
  ::waitpid(pid, nullptr, 0);
  return result;
}

TEST_F(SetStoreTest, MissingLockFileFailsEveryOperationWithItsLockCode) {
  ASSERT_EQ(Insert("k", MakeEntries(1, 4)), 1u);
  ASSERT_EQ(std::remove((dir_.str() + "/set/_SET_LOCK_FILE").c_str()), 0);
  unsigned n = 0, count = 0, total = 0;
  std::string key, xq, word, stats;
  std::vector<dset_post_t> out;
  bool dirty = false;
  struct Row {
    const char* operation;
    int code;
    std::function<int()> op;
  };
  const Row rows[] = {
      {"Set_find", -8100, [&] { return store_->Set_find("k", n, count, total); }},
      {"Set_insert", -8110,
       [&] { return store_->Set_insert("k", "", 0, {}, "", "", n); }},
      {"Set_meta", -8110,
       [&] { return store_->Set_meta(1, count, total, key, xq, word, stats); }},
      {"Set_page", -8110, [&] { return store_->Set_page(1, 0, 4, out); }},
      {"check_dirty", -8100, [&] { return store_->check_dirty(1, dirty); }},
  };
  // Each operation runs first in a fresh child and then in this process, which had already used
  // the lock file before it was removed. Both must notice the missing path, so an earlier
  // successful call must not hide it.
  for (const Row& row : rows) {
    EXPECT_EQ(InForkedProcess(row.op), row.code)
        << row.operation << " in a request process";
    EXPECT_EQ(row.op(), row.code) << row.operation << " in the opener";
  }
}

// A request process opens the tables of each call as it comes: every call
// works as the process's first, and after others that opened other tables,
// read-only or, after a store, for writing.
TEST_F(SetStoreTest, EveryOperationWorksFirstOrAfterTheOthers) {
  const std::vector<dset_post_t> entries = MakeEntries(3, 9);
  ASSERT_EQ(Insert("k", entries), 1u);
  // This and the following lambdas share one convention: the store's own code if the call fails,
  // -1 if it succeeds with wrong data, and 0 if both are right.
  const auto find = [&] {
    unsigned n = 0, count = 0, total = 0;
    const int rc = store_->Set_find("k", n, count, total);
    return rc != 0 ? rc : n == 1 && count == entries.size() ? 0 : -1;
  };
  const auto meta = [&] {
    unsigned count = 0, total = 0;
    std::string key, xq, word, stats;
    const int rc = store_->Set_meta(1, count, total, key, xq, word, stats);
    return rc != 0 ? rc : key == "k" && count == entries.size() ? 0 : -1;
  };
  const auto page = [&] {
    std::vector<dset_post_t> out;
    const int rc = store_->Set_page(1, 2, 4, out);
    return rc != 0 ? rc
                   : out == std::vector<dset_post_t>(entries.begin() + 2,
                                                      entries.begin() + 6)
                         ? 0
                         : -1;
  };
  const auto dirty = [&] {
    bool is_dirty = true;
    const int rc = store_->check_dirty(1, is_dirty);
    return rc != 0 ? rc : is_dirty ? -1 : 0;
  };
  const auto counter = [&] {
    unsigned check_point = 7;
    const int rc = store_->get_check_point(check_point);
    return rc != 0 ? rc : check_point == 0 ? 0 : -1;
  };
  // The set stored by one child stays in the store for later ones, so a repeated insert of "k2" is
  // a refresh. The check merely requires that it doesn't take number 1, which belongs to "k".
  const auto insert = [&] {
    unsigned n = 0;
    const int rc = store_->Set_insert("k2", "", 1, entries, "", "", n);
    return rc != 0 ? rc : n >= 2 ? 0 : -1;
  };
  const std::pair<const char*, std::function<int()>> rows[] = {
      {"Set_find", find},         {"Set_meta", meta},
      {"Set_page", page},         {"check_dirty", dirty},
      {"get_check_point", counter}, {"Set_insert", insert},
  };
  for (const auto& [name, op] : rows)
    EXPECT_EQ(InForkedProcess(op), 0) << name << " first";
  // A page, a search that stores, then every read again.
  const std::function<int()> sequence[] = {meta,   page,  find,    insert,
                                           page,   dirty, counter, meta};
  // One child runs the whole sequence, so tables opened by one call are still there for the next.
  // It stops at the first non-zero result, which becomes the child's result.
  EXPECT_EQ(InForkedProcess([&] {
              for (const auto& op : sequence)
                if (const int rc = op(); rc != 0) return rc;
              return 0;
            }),
            0);
}

// Set in the insert hook: whether another process saw the store's exclusive
// lock on the file that the lock file's path names at that moment.
int g_seen_lock = -1;

// Acts after the first write, when the insert is part-way through and must still hold its lock.
// Other calls of the hook return at once.
void LookAtTheLockFromAnotherProcess(int writes_done) {
  if (writes_done != 1) return;
  const pid_t holder = ::getpid();
  // The look needs a separate process because F_GETLK doesn't report locks owned by the caller,
  // and a forked child doesn't inherit its parent's record locks.
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(g_lock_path.c_str(), O_RDONLY);
    // Asking about a write lock makes a lock of either kind count as a conflict, and the zeroed
    // start and length cover the whole file. The call replaces the request with the lock in the
    // way, or sets F_UNLCK if there is none. The type and owner are then checked, so a lock held
    // by some other process doesn't pass.
    struct flock fl{};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const bool held = fd >= 0 && ::fcntl(fd, F_GETLK, &fl) == 0 &&
                      fl.l_type == F_WRLCK && fl.l_pid == holder;
    ::_exit(held ? 0 : 1);
  }
  int status = 0;
  // Gives 1 or 0 once the hook has looked. The -1 set beforehand remains if the hook was not
  // reached, so that case fails the test too.
  g_seen_lock = pid > 0 && ::waitpid(pid, &status, 0) == pid &&
                WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SetStoreTest, ReplacedLockFileIsTheOneLocked) {
  // The first operation opens the lock file; then it is replaced, as a
  // restore or a hand-made copy would.
  ASSERT_EQ(Insert("k", MakeEntries(1, 4)), 1u);
  g_lock_path = dir_.str() + "/set/_SET_LOCK_FILE";
  // Removing the name doesn't affect descriptors already open: they still refer to the old file. A
  // lock taken through such a descriptor would be invisible to a process that opens the path
  // afresh.
  ASSERT_EQ(std::remove(g_lock_path.c_str()), 0);
  { std::ofstream(g_lock_path) << "set lock file..\n"; }

  set_m::set_insert_hook(LookAtTheLockFromAnotherProcess);
  g_seen_lock = -1;
  const unsigned n = Insert("k2", MakeEntries(2, 4));
  // The hook is static and would stay in place for later stores in this process, so it is cleared
  // before the checks.
  set_m::set_insert_hook(nullptr);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(g_seen_lock, 1) << "the insert locked a file nobody else sees";
}

TEST(SetStoreClosed, OperationsOnAClosedStoreFailCleanly) {
  TempDir dir;
  set_m store("TEST", dir.str(), 0, true);
  ASSERT_EQ(store.CreateSetDB(), 0);  // lock file present, handles not open
  unsigned n = 0, count = 0, total = 0, v = 0;
  std::vector<dset_post_t> out;
  std::string key, xq, word, stats;
  // With the lock file present, the codes differ from those for a missing one: Set_insert gives
  // -8101 here and -8110 there. Set_meta and Set_page give the same codes as for an unknown set.
  EXPECT_EQ(store.Set_find("k", n, count, total), -8100);
  EXPECT_EQ(store.Set_insert("k", "", 0, MakeEntries(1, 1), "", "", n), -8101);
  EXPECT_EQ(store.Set_meta(1, count, total, key, xq, word, stats), -8103);
  EXPECT_EQ(store.Set_page(1, 0, 1, out), -8104);
  EXPECT_NE(store.get_time_sequence(v), 0);
  EXPECT_EQ(store.RefreshSetDB(), -8005);
}

}  // namespace

// The result-set store against the bare engine: storing a 1,000-entry set and
// reading a 20-entry page through set_m, next to the same records written and
// read with plain Berkeley DB calls, both in a bare Concurrent Data Store
// environment (what the store ran as before) and in a bare Transactional Data
// Store made as the store's (one transaction per set, commits written but not
// synced, regions written whole); no lock file, no codec; and the lock
// protocol alone, with the descriptor kept
// open as the store does and opened afresh each time as the plain protocol
// would. Target: set_m within 2 times the raw calls. A page cannot get there:
// the lock between processes is two fcntl calls and the check of the lock
// file's path one stat, and where a system call alone costs about as much as
// the bare partial read (BM_SystemCallOnly), three of them are the floor.
// BM_JoinPage20Leave is what a request process pays once for handles of its
// own: joining the environment, the first page, and the close at its end.
#include <benchmark/benchmark.h>
#include <db.h>
#include <fcntl.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dserver/dset_post_t.h"
#include "common/FileUtil.h"
#include "dserver/set_lock.h"
#include "dserver/set_m.h"
#include "dserver/set_records.h"

namespace {

std::vector<dset_post_t> Entries(unsigned n) {
  std::vector<dset_post_t> v;
  for (unsigned i = 0; i < n; ++i)
    v.push_back({1, static_cast<int16_t>(i % 3), i * 7u, 1.0f / (i + 1)});
  return v;
}

std::string EncodedEntries(unsigned n) {
  std::string bytes;
  EncodeSetPosts(Entries(n), bytes);
  return bytes;
}

std::string MakeTempDir() {
  std::string pattern = "/tmp/tarvino-set-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

// A bare environment with the store's DB_CONFIG and its four record kinds.
struct RawEngine {
  DB_ENV* env = nullptr;
  DB* posts = nullptr;
  DB* meta = nullptr;
  DB* query = nullptr;
  DB* counters = nullptr;
  bool transactional;

  RawEngine(const std::string& dir, const std::string& config,
            bool transactional_store)
      : transactional(transactional_store) {
    std::filesystem::create_directories(dir + "/log");
    std::filesystem::copy_file(config, dir + "/DB_CONFIG");
    db_env_create(&env, 0);
    uint32_t flags = DB_CREATE | DB_INIT_MPOOL;
    if (transactional) {
      flags |= DB_INIT_LOCK | DB_INIT_LOG | DB_INIT_TXN;
      env->set_flags(env, DB_REGION_INIT | DB_TXN_WRITE_NOSYNC, 1);
      env->log_set_config(env, DB_LOG_AUTO_REMOVE, 1);
      env->set_lg_dir(env, (dir + "/log").c_str());
    } else {
      flags |= DB_INIT_CDB;
    }
    if (env->open(env, dir.c_str(), flags, 0)) std::abort();
    posts = Open("POSTS", DB_RECNO);
    meta = Open("META", DB_BTREE);
    query = Open("QUERY", DB_BTREE);
    counters = Open("COUNTERS", DB_BTREE);
  }
  ~RawEngine() {
    for (DB* db : {posts, meta, query, counters}) db->close(db, 0);
    env->close(env, 0);
  }
  DB* Open(const char* name, DBTYPE type) {
    DB* db = nullptr;
    db_create(&db, env, 0);
    const uint32_t flags = DB_CREATE | (transactional ? DB_AUTO_COMMIT : 0);
    if (db->open(db, nullptr, "RAW.SET", name, type, flags, 0)) std::abort();
    return db;
  }
};

struct Stores {
  std::string dir = MakeTempDir();
  set_m store{"BENCH", dir, 0, true};
  std::unique_ptr<RawEngine> cds;
  std::unique_ptr<RawEngine> tds;

  Stores() {
    if (store.StartSetDB(false) != 0) std::abort();
    cds = std::make_unique<RawEngine>(dir + "/raw", store.home + "/DB_CONFIG",
                                      false);
    tds = std::make_unique<RawEngine>(dir + "/rawtxn",
                                      store.home + "/DB_CONFIG", true);
  }
  ~Stores() {
    cds.reset();
    tds.reset();
    store.CloseSetDB();
    std::filesystem::remove_all(dir);
  }
};

Stores& Shared() {
  static Stores* stores = new Stores;  // lives until the process ends
  return *stores;
}

DBT Dbt(const std::string& s) {
  DBT d{};
  d.data = const_cast<char*>(s.data());
  d.size = static_cast<u_int32_t>(s.size());
  return d;
}

void BM_SetInsert1000(benchmark::State& state) {
  set_m& store = Shared().store;
  const auto entries = Entries(1000);
  unsigned i = 0;
  for (auto _ : state) {
    unsigned id = 0;
    const std::string key = "insert-" + std::to_string(i++);
    if (store.Set_insert(key, "<xq/>", 1000, entries, "", "1:0:1000", id) != 0)
      state.SkipWithError("Set_insert failed");
  }
}
BENCHMARK(BM_SetInsert1000);

// The same records with bare puts: entries appended, meta, key, two
// counters; in one transaction where the engine is transactional.
void RawPut1000(benchmark::State& state, RawEngine& s) {
  const std::string posts = EncodedEntries(1000);
  unsigned i = 0;
  const auto put_counters = [&s](unsigned value, DB_TXN* txn) {
    const std::string v = EncodeSetU32(value);
    for (const char* c : {"CUR", "TIME"}) {
      DBT k{};
      k.data = const_cast<char*>(c);
      k.size = static_cast<u_int32_t>(std::strlen(c));
      DBT d = Dbt(v);
      s.counters->put(s.counters, txn, &k, &d, 0);
    }
  };
  put_counters(0, nullptr);
  for (auto _ : state) {
    DB_TXN* txn = nullptr;
    if (s.transactional) s.env->txn_begin(s.env, nullptr, &txn, 0);
    const std::string key = "insert-" + std::to_string(i++);
    db_recno_t recno = 0;
    DBT rk{};
    rk.data = &recno;
    rk.ulen = sizeof recno;
    rk.flags = DB_DBT_USERMEM;
    DBT pd = Dbt(posts);
    s.posts->put(s.posts, txn, &rk, &pd, DB_APPEND);
    std::string meta_bytes;
    EncodeSetMetaRecord({1000, 1000, key, "<xq/>", "", "1:0:1000"}, meta_bytes);
    const std::string mk_bytes = EncodeSetU32(recno);
    DBT mk = Dbt(mk_bytes), md = Dbt(meta_bytes);
    s.meta->put(s.meta, txn, &mk, &md, DB_NOOVERWRITE);
    const std::string q = EncodeSetQueryRecord({1000, 1000, recno, i});
    DBT qk = Dbt(key), qd = Dbt(q);
    s.query->put(s.query, txn, &qk, &qd, DB_NOOVERWRITE);
    put_counters(i, txn);
    if (txn != nullptr && txn->commit(txn, 0) != 0)
      state.SkipWithError("commit failed");
    if (s.transactional) s.env->txn_checkpoint(s.env, 1024, 0, 0);
  }
}
void BM_RawPut1000(benchmark::State& state) { RawPut1000(state, *Shared().cds); }
BENCHMARK(BM_RawPut1000);
void BM_RawTxnPut1000(benchmark::State& state) {
  RawPut1000(state, *Shared().tds);
}
BENCHMARK(BM_RawTxnPut1000);

void BM_SetPage20(benchmark::State& state) {
  set_m& store = Shared().store;
  unsigned id = 0;
  store.Set_insert("page", "", 1000, Entries(1000), "", "", id);
  std::vector<dset_post_t> out;
  unsigned start = 0;
  for (auto _ : state) {
    out.clear();
    if (store.Set_page(id, start, 20, out) != 0 || out.size() != 20)
      state.SkipWithError("Set_page failed");
    start = (start + 20) % 980;
  }
}
BENCHMARK(BM_SetPage20);

// What a request process pays for its first page: its own handles on the
// environment, the read, and their close at its end.
void BM_JoinPage20Leave(benchmark::State& state) {
  Stores& shared = Shared();
  unsigned id = 0;
  shared.store.Set_insert("join", "", 1000, Entries(1000), "", "", id);
  std::vector<dset_post_t> out;
  for (auto _ : state) {
    set_m store("BENCH", shared.dir, 0, true);
    out.clear();
    if (store.OpenSetDB() != 0 || store.Set_page(id, 0, 20, out) != 0 ||
        out.size() != 20 || store.LeaveSetDB() != 0)
      state.SkipWithError("join, page and leave failed");
  }
}
BENCHMARK(BM_JoinPage20Leave);

void RawGetPart20(benchmark::State& state, RawEngine& s) {
  const std::string posts = EncodedEntries(1000);
  db_recno_t recno = 0;
  DBT rk{};
  rk.data = &recno;
  rk.ulen = rk.size = sizeof recno;
  rk.flags = DB_DBT_USERMEM;
  DBT pd = Dbt(posts);
  s.posts->put(s.posts, nullptr, &rk, &pd, DB_APPEND);
  unsigned char buf[240];
  unsigned start = 0;
  for (auto _ : state) {
    DBT d{};
    d.data = buf;
    d.ulen = sizeof buf;
    d.flags = DB_DBT_USERMEM | DB_DBT_PARTIAL;
    d.doff = start * 12;
    d.dlen = sizeof buf;
    if (s.posts->get(s.posts, nullptr, &rk, &d, 0) != 0 || d.size != 240)
      state.SkipWithError("get failed");
    benchmark::DoNotOptimize(buf);
    start = (start + 20) % 980;
  }
}
void BM_RawGetPart20(benchmark::State& state) {
  RawGetPart20(state, *Shared().cds);
}
BENCHMARK(BM_RawGetPart20);
void BM_RawTxnGetPart20(benchmark::State& state) {
  RawGetPart20(state, *Shared().tds);
}
BENCHMARK(BM_RawTxnGetPart20);

// What every operation pays besides its records: take and drop the shared
// lock on the kept descriptor, with the check that the path still names it.
void BM_SetLockOnly(benchmark::State& state) {
  StoreLockFile file(Shared().store.home + "/_SET_LOCK_FILE");
  for (auto _ : state) {
    if (!file.Lock(false) || file.Unlock() != 0)
      state.SkipWithError("lock failed");
  }
}
BENCHMARK(BM_SetLockOnly);

// The same lock with the lock file opened and closed around it each time.
void BM_LockOpeningTheFile(benchmark::State& state) {
  const std::string path = Shared().store.home + "/_SET_LOCK_FILE";
  FileUtil files;
  for (auto _ : state) {
    const int fd = files.GetReadLockUntilSuccess(path);
    if (fd < 0 || files.UnLock(fd) != 0) state.SkipWithError("lock failed");
  }
}
BENCHMARK(BM_LockOpeningTheFile);

// The floor of any lock protocol between processes: one fcntl to take the
// lock and one to drop it, nothing else.
void BM_FcntlPairOnly(benchmark::State& state) {
  UniqueFd fd(::open((Shared().store.home + "/_SET_LOCK_FILE").c_str(),
                     O_RDONLY | O_CLOEXEC));
  for (auto _ : state) {
    if (set_readw_lock(fd.get(), 0, SEEK_SET, 0) != 0 ||
        set_un_lock(fd.get(), 0, SEEK_SET, 0) != 0)
      state.SkipWithError("lock failed");
  }
}
BENCHMARK(BM_FcntlPairOnly);

// The price of entering the kernel at all, for scale.
void BM_SystemCallOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(::getppid());
}
BENCHMARK(BM_SystemCallOnly);

}  // namespace

BENCHMARK_MAIN();

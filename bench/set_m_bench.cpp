// The result-set store against the bare engine: storing a 1,000-entry set and
// reading a 20-entry page through set_m, next to the same records written and
// read with plain Berkeley DB calls in an environment made the same way (no
// lock file, no codec), and the lock protocol alone, with the descriptor kept
// open as the store does and opened afresh each time as the plain protocol
// would. Target: set_m within 2 times the raw calls. A page cannot get there:
// the lock between processes is two fcntl calls and the check of the lock
// file's path one stat, and where a system call alone costs about as much as
// the bare partial read (BM_SystemCallOnly), three of them are the floor.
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

struct Stores {
  std::string dir = MakeTempDir();
  set_m store{"BENCH", dir, 0, true};
  DB_ENV* env = nullptr;
  DB* posts = nullptr;
  DB* meta = nullptr;
  DB* query = nullptr;
  DB* counters = nullptr;

  Stores() {
    if (store.StartSetDB(false) != 0) std::abort();
    const std::string raw = dir + "/raw";
    std::filesystem::create_directory(raw);
    // The same environment settings as the store's.
    std::filesystem::copy_file(store.home + "/DB_CONFIG", raw + "/DB_CONFIG");
    db_env_create(&env, 0);
    if (env->open(env, raw.c_str(), DB_CREATE | DB_INIT_CDB | DB_INIT_MPOOL, 0))
      std::abort();
    posts = Open("POSTS", DB_RECNO);
    meta = Open("META", DB_BTREE);
    query = Open("QUERY", DB_BTREE);
    counters = Open("COUNTERS", DB_BTREE);
  }
  ~Stores() {
    for (DB* db : {posts, meta, query, counters}) db->close(db, 0);
    env->close(env, 0);
    store.CloseSetDB();
    std::filesystem::remove_all(dir);
  }
  DB* Open(const char* name, DBTYPE type) {
    DB* db = nullptr;
    db_create(&db, env, 0);
    if (db->open(db, nullptr, "RAW.SET", name, type, DB_CREATE, 0)) std::abort();
    return db;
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

// The same records with bare puts: entries appended, meta, key, two counters.
void BM_RawPut1000(benchmark::State& state) {
  Stores& s = Shared();
  const std::string posts = EncodedEntries(1000);
  unsigned i = 0;
  const auto put_counters = [&s](unsigned value) {
    const std::string v = EncodeSetU32(value);
    for (const char* c : {"CUR", "TIME"}) {
      DBT k{};
      k.data = const_cast<char*>(c);
      k.size = static_cast<u_int32_t>(std::strlen(c));
      DBT d = Dbt(v);
      s.counters->put(s.counters, nullptr, &k, &d, 0);
    }
  };
  put_counters(0);
  for (auto _ : state) {
    const std::string key = "insert-" + std::to_string(i++);
    db_recno_t recno = 0;
    DBT rk{};
    rk.data = &recno;
    rk.ulen = sizeof recno;
    rk.flags = DB_DBT_USERMEM;
    DBT pd = Dbt(posts);
    s.posts->put(s.posts, nullptr, &rk, &pd, DB_APPEND);
    std::string meta_bytes;
    EncodeSetMetaRecord({1000, 1000, key, "<xq/>", "", "1:0:1000"}, meta_bytes);
    const std::string mk_bytes = EncodeSetU32(recno);
    DBT mk = Dbt(mk_bytes), md = Dbt(meta_bytes);
    s.meta->put(s.meta, nullptr, &mk, &md, DB_NOOVERWRITE);
    const std::string q = EncodeSetQueryRecord({1000, 1000, recno, i});
    DBT qk = Dbt(key), qd = Dbt(q);
    s.query->put(s.query, nullptr, &qk, &qd, DB_NOOVERWRITE);
    put_counters(i);
  }
}
BENCHMARK(BM_RawPut1000);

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

void BM_RawGetPart20(benchmark::State& state) {
  Stores& s = Shared();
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
BENCHMARK(BM_RawGetPart20);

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

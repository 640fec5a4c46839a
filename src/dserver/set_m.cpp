#include "dserver/set_m.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>
#include <thread>
#include <utility>

#include "common/TarvinoError.h"
#include "common/UniqueFd.h"
#include "dserver/set_records.h"
#include "dserver/set_table.h"

std::unique_ptr<set_m> dsetm;

namespace {

// Engine handles this process must never use or close again (the parent's,
// inherited over a fork, and those of a store given up for recovery), kept
// for the rest of the process in storage that is never destroyed, so that
// what hangs from them stays reachable and leak checkers do not count it.
void SetAside(const void* handle) {
  if (handle == nullptr) return;
  using Handles = std::vector<const void*>;
  alignas(Handles) static unsigned char storage[sizeof(Handles)];
  static Handles* const kept = ::new (storage) Handles();
  kept->push_back(handle);
}

constexpr const char* kLockFileName = "_SET_LOCK_FILE";
constexpr const char* kLockFileText = "set lock file..\n";
constexpr const char* kConfigText =
    "set_lk_max_locks 500000\n"
    "set_lk_max_lockers 100000\n"
    "set_lk_max_objects 50000\n"
    "set_lg_regionmax 600000\n"
    "set_tx_max 500000\n";
// A Transactional Data Store: a store is one transaction, and what a dead
// process left unfinished is rolled back or recovered instead of blocking
// everyone after it.
constexpr uint32_t kEnvFlags =
    DB_CREATE | DB_INIT_LOCK | DB_INIT_LOG | DB_INIT_MPOOL | DB_INIT_TXN;
// Room to track every process using the environment at once; slots of
// processes that have ended are reused.
constexpr uint32_t kThreadSlots = 4096;
// The size of each log file. Recovery zero-fills the current log file past
// its last record, so this is the room a recovery needs beyond the regions'
// own: small, so that a store can be recovered on a nearly full disk.
constexpr uint32_t kLogFileBytes = 256 << 10;
// Log written between checkpoints, in kilobytes: bounds recovery's work.
constexpr uint32_t kCheckpointKbytes = 1024;
// Disk space taken beyond each region file's end when the environment is
// made: the engine grows its buffer pool region on demand (to about 270 KiB
// with the default cache) and touches the new pages, which on a full disk
// would be a SIGBUS instead of an error.
constexpr off_t kRegionReserve = 1 << 20;
// Mutexes the regions are made room for: each process that holds the store
// open takes about six (its environment and table handles), and the
// engine's default room, about 700, refused the join of the 244th process
// holding it at once ("unable to allocate memory for mutex"), which its
// call answered as a store error. The region grows into this room on
// demand, within the disk space reserved for its growth.
constexpr uint32_t kMutexes = 8192;
// How long the engine's check may take before it counts as stuck.
constexpr auto kCheckDeadline = std::chrono::seconds(10);


struct TableSpec {
  const char* name;
  DBTYPE type;
};
// The sub-databases in the order they are made, opened and closed.
constexpr TableSpec kTables[] = {{"TS_TABLE", DB_BTREE},
                                 {"QUERY_TABLE", DB_BTREE},
                                 {"SETNUM_TABLE", DB_BTREE},
                                 {"SETPOST_TABLE", DB_RECNO},
                                 {"WORK_TABLE", DB_BTREE}};

// The store reports its failures by code (see err_msg); the engine's own
// lines on standard error would only repeat them, e.g. for the expected
// absence of a store at start-up.
void Quiet(const DB_ENV*, const char*, const char*) {}
// Likewise the check's line for each lock it frees and transaction it rolls
// back: the server logs the check's outcome in one line of its own.
void QuietMessages(const DB_ENV*, const char*) {}

set_m::EngineReadHook g_engine_read_hook = nullptr;

// Set by the engine's panic event in the process whose call found the
// environment failed.
bool g_environment_failed = false;

void OnEngineEvent(DB_ENV*, u_int32_t event, void*) {
  if (event == DB_EVENT_PANIC) g_environment_failed = true;
}

// The engine allocates what a read hands over with this, inside the call.
void* EngineMalloc(std::size_t size) {
  if (g_engine_read_hook != nullptr) g_engine_read_hook();
  return std::malloc(size);
}

// Set in a start-up check: every process recorded in an environment found at
// start-up belongs to a server that has gone, whoever runs under its pid now.
bool g_only_self_alive = false;

// This process's pid, kept by a fork handler: every call into the store asks
// for it, and a system call would cost as much as a page read.
pid_t g_pid = ::getpid();
[[maybe_unused]] const int g_pid_kept =
    ::pthread_atfork(nullptr, nullptr, [] { g_pid = ::getpid(); });

int IsAlive(DB_ENV*, pid_t pid, db_threadid_t, u_int32_t) {
  if (pid == g_pid) return 1;
  if (g_only_self_alive) return 0;
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

// The processes are told apart by pid; the engine's own answer would do as
// long as no handle outlives a fork, which this one does not depend on.
void ThreadId(DB_ENV*, pid_t* pid, db_threadid_t* tid) {
  *pid = g_pid;
  if (tid != nullptr) *tid = ::pthread_self();
}

// Makes an environment handle that prints nothing and tracks the processes
// that use it. One that `makes` the regions writes them whole, so their disk
// space is taken then and a full disk fails a call instead of killing a
// process with SIGBUS; one that joins them skips the engine's page-faulting of
// every region page (16 MiB, paid by each request process otherwise), since
// the pages are already backed. Commits reach the operating system, not the
// disk: a killed process loses no stored set.
int MakeEnv(DB_ENV** env, bool makes) {
  if (const int rc = db_env_create(env, 0); rc != 0) return rc;
  DB_ENV* e = *env;
  e->set_errcall(e, Quiet);
  e->set_msgcall(e, QuietMessages);
  int rc = e->set_thread_count(e, kThreadSlots);
  if (rc == 0) rc = e->set_isalive(e, IsAlive);
  if (rc == 0) rc = e->set_thread_id(e, ThreadId);
  if (rc == 0) rc = e->set_flags(e, DB_TXN_WRITE_NOSYNC, 1);
  if (rc == 0 && makes) rc = e->set_flags(e, DB_REGION_INIT, 1);
  if (rc == 0 && makes) rc = e->mutex_set_max(e, kMutexes);
  if (rc == 0) rc = e->log_set_config(e, DB_LOG_AUTO_REMOVE, 1);
  if (rc == 0) rc = e->set_lg_max(e, kLogFileBytes);
  if (rc == 0) rc = e->set_alloc(e, EngineMalloc, std::realloc, std::free);
  if (rc == 0) rc = e->set_event_notify(e, OnEngineEvent);
  if (rc != 0) {
    e->close(e, 0);
    *env = nullptr;
  }
  return rc;
}

// Takes the disk space that the regions in `home` may grow into, so their
// growth never meets a full disk. A file system that cannot reserve is left
// as it is.
void ReserveRegionSpace(const std::string& home) {
  DIR* dir = ::opendir(home.c_str());
  if (dir == nullptr) return;
  while (const dirent* e = ::readdir(dir)) {
    if (std::strncmp(e->d_name, "__db.", 5) != 0) continue;
    UniqueFd fd(::openat(::dirfd(dir), e->d_name, O_RDWR | O_CLOEXEC));
    struct stat st;
    if (!fd || ::fstat(fd.get(), &st) != 0) continue;
    ::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, st.st_size + kRegionReserve);
  }
  ::closedir(dir);
}

// Runs `work` in a forked process and gives its exit status, or -1 when it
// did not end within the deadline (it is killed then) or could not be run.
template <typename Work>
int RunBounded(Work work) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) ::_exit(work());
  const auto end = std::chrono::steady_clock::now() + kCheckDeadline;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() >= end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Closes an environment handle that is not kept by the store.
struct EnvCloser {
  DB_ENV* env = nullptr;
  ~EnvCloser() {
    if (env != nullptr) env->close(env, 0);
  }
  int Close() {
    DB_ENV* e = env;
    env = nullptr;
    return e->close(e, 0);
  }
};

// The verdicts of CheckInHelper besides 0 (consistent); anything else means
// inconsistent, or a check that did not end.
constexpr int kNoEnvironment = 2;
constexpr int kOlderBuild = 3;

// Whether the environment in `home` was made as a Concurrent Data Store, as
// older builds made the store: its regions keep no thread table, which a
// join with this build's handle refuses, so it is joined with a plain one.
bool MadeAsConcurrentDataStore(const std::string& home) {
  DB_ENV* env = nullptr;
  if (db_env_create(&env, 0) != 0) return false;
  EnvCloser closer{env};
  env->set_errcall(env, Quiet);
  const std::string log = home + "/log";
  env->set_data_dir(env, home.c_str());
  env->set_lg_dir(env, log.c_str());
  uint32_t flags = 0;
  return env->open(env, home.c_str(), 0, 0) == 0 &&
         env->get_open_flags(env, &flags) == 0 &&
         (flags & DB_INIT_CDB) != 0 && (flags & DB_INIT_TXN) == 0;
}

// Asks the engine whether a process died inside the environment in `home`,
// from a helper process with a handle of its own, within the deadline: 0 when
// it is consistent (what the dead process held is released and its unfinished
// store rolled back), kNoEnvironment when there is none, kOlderBuild when an
// older build made it, anything else when it is not consistent or the check
// did not end. Joining or checking here could wait for ever on a latch that
// the dead process holds. With `only_self_alive` every other process
// recorded in the environment counts as gone.
int CheckInHelper(const std::string& home, bool only_self_alive) {
  return RunBounded([&home, only_self_alive] {
    g_only_self_alive = only_self_alive;
    DB_ENV* env = nullptr;
    if (MakeEnv(&env, false) != 0) return 1;
    const std::string log = home + "/log";
    env->set_data_dir(env, home.c_str());
    env->set_lg_dir(env, log.c_str());
    if (const int rc = env->open(env, home.c_str(), 0, 0); rc != 0) {
      if (rc == ENOENT) return kNoEnvironment;
      return MadeAsConcurrentDataStore(home) ? kOlderBuild : 1;
    }
    // An inconsistent environment is left without a close, which could
    // flush through what the dead process left behind.
    if (env->failchk(env, 0) != 0) return 1;
    env->close(env, 0);
    return 0;
  });
}

// The highest set number the database file `path` shows (the count of
// appended sets, or the last set's record number), read without an
// environment in a helper within the deadline, as the file may be damaged;
// 0 when it cannot be read.
unsigned ReadLastSetNumber(const std::string& path) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return 0;
  UniqueFd from_helper(ends[0]);
  UniqueFd to_parent(ends[1]);
  const int status = RunBounded([&path, &to_parent] {
    uint32_t last = 0;
    DB* db = nullptr;
    if (db_create(&db, nullptr, 0) == 0) {
      db->set_errcall(db, Quiet);
      DBT key = SetDbt(kCurSetNumber, std::strlen(kCurSetNumber));
      std::string bytes;
      if (db->open(db, nullptr, path.c_str(), "TS_TABLE", DB_BTREE, DB_RDONLY,
                   0) == 0 &&
          SetGet(db, key, bytes) == 0)
        DecodeSetU32(SetBytes(bytes), last);
      db->close(db, 0);
    }
    if (db_create(&db, nullptr, 0) == 0) {
      db->set_errcall(db, Quiet);
      DBC* cursor = nullptr;
      db_recno_t recno = 0;
      DBT key{};
      key.data = &recno;
      key.ulen = sizeof recno;
      key.flags = DB_DBT_USERMEM;
      DBT data{};
      data.flags = DB_DBT_PARTIAL;  // the number alone
      if (db->open(db, nullptr, path.c_str(), "SETPOST_TABLE", DB_RECNO,
                   DB_RDONLY, 0) == 0 &&
          db->cursor(db, nullptr, &cursor, 0) == 0) {
        if (cursor->get(cursor, &key, &data, DB_LAST) == 0)
          last = std::max<uint32_t>(last, recno);
        cursor->close(cursor);
      }
      db->close(db, 0);
    }
    const bool sent =
        ::write(to_parent.get(), &last, sizeof last) == sizeof last;
    return sent ? 0 : 1;
  });
  to_parent.reset();
  uint32_t last = 0;
  if (status != 0 || ::read(from_helper.get(), &last, sizeof last) != sizeof last)
    return 0;
  return last;
}

// Keeps DB_CONFIG out of the engine's sight while it makes the regions anew
// (a recovery): CreateSetDB makes them before the file is written, and one
// made with its settings takes ten times the room, which a full disk would
// refuse just when the store most needs recovering. The file is put back
// whatever happens, also one a process that died here left aside.
class ConfigAside {
 public:
  explicit ConfigAside(const std::string& home)
      : path_(home + "/DB_CONFIG"), aside_(path_ + ".aside") {
    ::rename(path_.c_str(), aside_.c_str());
  }
  ~ConfigAside() { ::rename(aside_.c_str(), path_.c_str()); }
  ConfigAside(const ConfigAside&) = delete;
  ConfigAside& operator=(const ConfigAside&) = delete;

 private:
  std::string path_;
  std::string aside_;
};

// Writes a small file whole with mode 0644, whatever the process's mask.
int WriteSmallFile(const std::string& path, const char* text) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                     0644));
  if (!fd) return errno;
  if (::fchmod(fd.get(), 0644) != 0) return errno;
  const std::size_t len = std::strlen(text);
  std::size_t done = 0;
  while (done < len) {
    const ssize_t n = ::write(fd.get(), text + done, len - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// The id-reservation file's value: 0, the system's code, or EBADMSG for a
// record that is not whole.
int ReadIdReserve(const std::string& path, unsigned& through) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return errno;
  unsigned char bytes[kSetIdReserveSize + 1];
  const ssize_t n = ::pread(fd.get(), bytes, sizeof bytes, 0);
  if (n < 0) return errno;
  SetIdReserve r;
  if (!DecodeSetIdReserve({bytes, static_cast<std::size_t>(n)}, r))
    return EBADMSG;
  through = r.reserved_through;
  return 0;
}

// Writes the id-reservation file in place and syncs it before any id of the
// block is given out. In place, because a full disk still lets a file's
// existing bytes be written; one record of 12 bytes at offset 0 lies in one
// sector, and a torn one would fail its check.
int WriteIdReserve(const std::string& path, unsigned through) {
  bool made = false;
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (!fd && errno == ENOENT) {
    fd.reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    made = true;
  }
  if (!fd) return errno;
  const std::string bytes = EncodeSetIdReserve(SetIdReserve{through});
  ssize_t n = 0;
  do {
    n = ::pwrite(fd.get(), bytes.data(), bytes.size(), 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno;
  if (static_cast<std::size_t>(n) != bytes.size()) return EIO;
  if (::fdatasync(fd.get()) != 0) return errno;
  if (made) {
    // The new name must last as long as the record.
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    UniqueFd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir_fd || ::fsync(dir_fd.get()) != 0) return errno;
  }
  return 0;
}

// Beside the store's directory while a renewal runs: the new store as it is
// made, then the old one until it is removed.
constexpr const char* kNewSuffix = ".new";
constexpr const char* kOldSuffix = ".old";

// The engine owns 200 codes from its lowest one up.
bool IsEngineCode(int code) {
  return code >= DB_BUFFER_SMALL && code < DB_BUFFER_SMALL + 200;
}

}  // namespace

set_db_t::set_db_t(const std::string& name, const std::string& directory)
    : set_name(name + ".SET") {
  if (directory.size() < 2)
    home = directory + "/set";
  else if (directory.back() == '/')
    home = directory.substr(0, directory.size() - 1) + "/set";
  else
    home = directory + "/set";
}

set_m::set_m(const std::string& name, const std::string& directory,
             unsigned set_size, bool writable)
    : set_db_t(name, directory),
      writable_(writable),
      lock_file_(home + "/" + kLockFileName),
      reserve_path_(home + ".ids") {
  (void)set_size;  // raised to 1000000 at least and never read
}

set_m::~set_m() {
  // Handles inherited across fork are the opener's to close.
  if (env_ != nullptr && opener_ == g_pid) CloseSetDB();
}

int set_m::get_cwd(std::string& result) {
  char buf[1024];
  if (::getcwd(buf, sizeof buf) == nullptr) return -8107;
  result = buf;
  return 0;
}

int set_m::absolute_path(const std::string& path, std::string& result,
                         bool resolve) {
  if (resolve) {
    char buf[PATH_MAX];
    if (::realpath(path.c_str(), buf) == nullptr) return -8108;
    result = buf;
    return 0;
  }
  std::string p = path;
  if (p.size() > 1 && p.back() == '/') p.pop_back();
  if (!p.empty() && p[0] == '/') {
    result = p;
    return 0;
  }
  std::string cwd;
  if (const int rc = get_cwd(cwd); rc != 0) return rc;
  if (p == ".")
    result = cwd;
  else if (p.rfind("./", 0) == 0)
    result = cwd + "/" + p.substr(1);
  else
    // A name that merely starts with a dot (.hidden, ../x) names itself.
    result = cwd + "/" + p;
  return 0;
}

int set_m::read_dir(const std::string& directory,
                    std::vector<std::string>& names) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return -8109;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || e->d_ino == 0) continue;
    names.push_back(name);
  }
  ::closedir(dir);
  return 0;
}

std::string set_m::err_msg(int code) {
  if (code == 0) return "Successful return: 0";
  if (code > 0) {
    char buf[256];
    return strerror_r(code, buf, sizeof buf);
  }
  if (IsEngineCode(code)) return db_strerror(code);
  return TarvinoError::GetErrorMsg(code);
}

int set_m::OpenTable(DB** table, const char* sub_name, DBTYPE type,
                     bool read_only) {
  DB* db = nullptr;
  if (const int rc = db_create(&db, env_, 0); rc != 0) return rc;
  // A handle that may write registers the file in the log when opened and
  // when closed; a read-only one writes nothing.
  const int rc = db->open(db, nullptr, set_name.c_str(), sub_name, type,
                          read_only ? DB_RDONLY : DB_CREATE | DB_AUTO_COMMIT,
                          0);
  if (rc != 0) {
    db->close(db, 0);
    return rc;
  }
  *table = db;
  return 0;
}

int set_m::CreateSetDB() {
  EnvCloser env;
  if (const int rc = MakeEnv(&env.env, true); rc != 0) return rc;
  std::string abs;
  if (const int rc = absolute_path(home, abs, false); rc != 0) return rc;
  // An existing directory fails here, so a store is never created over another.
  if (::mkdir(abs.c_str(), 0755) != 0) return errno;
  if (const int rc = env.env->set_data_dir(env.env, abs.c_str()); rc != 0)
    return rc;
  const std::string log = abs + "/log";
  if (::mkdir(log.c_str(), 0755) != 0) return errno;
  if (const int rc = env.env->set_lg_dir(env.env, log.c_str()); rc != 0)
    return rc;
  if (const int rc = env.env->open(env.env, abs.c_str(), kEnvFlags, 0); rc != 0)
    return rc;
  ReserveRegionSpace(abs);

  // Borrow the environment for the table helpers; no handle is kept.
  DB_ENV* saved = env_;
  env_ = env.env;
  int rc = 0;
  for (const TableSpec& table : kTables) {
    DB* db = nullptr;
    rc = OpenTable(&db, table.name, table.type, false);
    if (rc != 0) break;
    if (&table == &kTables[0]) {
      const std::string zero = EncodeSetU32(0);
      for (const char* counter : {kCurSetNumber, kCheckPoint, kTimeSequence}) {
        DBT key = SetDbt(counter, std::strlen(counter));
        rc = SetPut(db, key, zero, DB_NOOVERWRITE);
        if (rc != 0) break;
      }
    }
    const int close_rc = db->close(db, 0);
    if (rc == 0) rc = close_rc;
    if (rc != 0) break;
  }
  env_ = saved;
  if (rc != 0) return rc;
  if (rc = env.Close(); rc != 0) return rc;

  if (rc = WriteSmallFile(abs + "/" + kLockFileName, kLockFileText); rc != 0)
    return rc;
  return WriteSmallFile(abs + "/DB_CONFIG", kConfigText);
}

int set_m::OpenTables(unsigned tables, bool read_only) {
  read_only_tables_ = read_only;
  const auto handles = Tables();
  static_assert(std::size(kTables) == std::tuple_size_v<decltype(handles)>);
  static_assert(kAllTables == (1u << std::size(kTables)) - 1);
  for (std::size_t i = 0; i < std::size(kTables); ++i) {
    if ((tables & (1u << i)) == 0 || *handles[i] != nullptr) continue;
    if (const int rc = OpenTable(handles[i], kTables[i].name, kTables[i].type,
                                 read_only);
        rc != 0)
      return rc;
  }
  return 0;
}

int set_m::OpenEnvironment(uint32_t flags, bool read_only, unsigned tables) {
  if (env_ != nullptr) CloseSetDB();
  std::string abs;
  if (const int rc = absolute_path(home, abs, false); rc != 0) return rc;
  EnvCloser env;
  if (const int rc = MakeEnv(&env.env, (flags & DB_CREATE) != 0); rc != 0)
    return rc;
  if (const int rc = env.env->set_data_dir(env.env, abs.c_str()); rc != 0)
    return rc;
  const std::string log = abs + "/log";
  if (const int rc = env.env->set_lg_dir(env.env, log.c_str()); rc != 0)
    return rc;
  {
    std::optional<ConfigAside> aside;
    if ((flags & DB_CREATE) != 0) aside.emplace(abs);
    if (const int rc = env.env->open(env.env, abs.c_str(), flags, 0); rc != 0)
      return rc;
  }
  if ((flags & DB_CREATE) != 0) ReserveRegionSpace(abs);
  env_ = std::exchange(env.env, nullptr);
  opener_ = g_pid;
  return OpenTables(tables, read_only);
}

int set_m::OpenSetDB() {
  std::string abs;
  if (const int rc = absolute_path(home, abs, false); rc != 0) return rc;
  struct stat st;
  if (::stat(abs.c_str(), &st) != 0) return errno;
  // No flags: join the environment that CreateSetDB made. A store whose
  // regions are gone (removed by hand, or a machine restarted on a memory
  // file system) is opened with recovery, which makes them anew from the log.
  const int rc = OpenEnvironment(0);
  if (rc != ENOENT) return rc;
  return OpenEnvironment(kEnvFlags | DB_RECOVER);
}

void set_m::SetAsideHandles() {
  for (DB** table : Tables()) SetAside(std::exchange(*table, nullptr));
  SetAside(std::exchange(env_, nullptr));
}

void set_m::ForgetInherited() {
  if (env_ == nullptr || opener_ == g_pid) return;
  SetAsideHandles();
}

int set_m::OwnHandles(unsigned tables, bool write) {
  if (env_ == nullptr) return 0;
  const bool joined = opener_ == g_pid;
  const bool reopen = joined && write && read_only_tables_;
  if (joined && !reopen) {
    unsigned open = 0;
    const auto handles = Tables();
    for (std::size_t i = 0; i < handles.size(); ++i)
      if (*handles[i] != nullptr) open |= 1u << i;
    if ((tables & ~open) == 0) return 0;
  }
  ForgetInherited();
  // Every opening runs under the exclusive lock: the opening of a table takes
  // engine locks of its own, which could otherwise wait for a store's while
  // the store waits for them, and nothing breaks such a wait.
  StoreLockHold lock;
  if (!lock.Acquire(lock_file_, true)) return -8110;
  int rc = 0;
  if (reopen) {
    // Read-only handles have nothing to write back. Those this call does not
    // use are opened again when a later call does.
    CloseTables(DB_NOSYNC);
    rc = OpenTables(tables, false);
  } else if (joined) {
    rc = OpenTables(tables, read_only_tables_);
  } else {
    rc = OpenEnvironment(0, !write, tables);
  }
  const int unlocked = lock.Release();
  // A failed environment refuses the join without the engine's event.
  if (rc == DB_RUNRECOVERY) g_environment_failed = true;
  // What a failed join opened is closed: the next call fails on its own.
  if (rc != 0) CloseSetDB();
  return rc != 0 ? rc : unlocked != 0 ? -8111 : 0;
}

int set_m::CloseSetDB() { return CloseHandles(0); }

int set_m::LeaveSetDB() {
  if (!g_environment_failed) return CloseHandles(DB_NOSYNC);
  // A close on a failed environment frees the handle but not what hangs
  // from it; the process ends anyway.
  lock_file_.Close();
  SetAsideHandles();
  return DB_RUNRECOVERY;
}

int set_m::CloseTables(uint32_t db_flags) {
  int first = 0;
  // Every handle is cleared after its close attempt, so a second close never
  // touches a closed one, and a failure does not leave the rest open.
  for (DB** table : Tables()) {
    if (DB* db = std::exchange(*table, nullptr); db != nullptr) {
      const int rc = db->close(db, db_flags);
      if (first == 0) first = rc;
    }
  }
  return first;
}

int set_m::CloseHandles(uint32_t db_flags) {
  ForgetInherited();
  lock_file_.Close();
  int first = CloseTables(db_flags);
  if (DB_ENV* env = std::exchange(env_, nullptr); env != nullptr) {
    const int rc = env->close(env, 0);
    if (first == 0) first = rc;
  }
  return first;
}

int set_m::DestroySetDB() {
  std::string abs;
  if (const int rc = absolute_path(home, abs, false); rc != 0) return rc;
  return RemoveTree(abs);
}

int set_m::RemoveTree(const std::string& abs) {
  // The directory's absence says there is no store (ENOENT). The environment
  // is not joined to find out: one that a dead process left with a latch held
  // could keep the join waiting.
  struct stat st;
  if (::stat(abs.c_str(), &st) != 0) return errno;

  const auto remove_tree = [this](const std::string& dir, bool may_lack) {
    std::vector<std::string> names;
    if (read_dir(dir, names) != 0) {
      // A creation that stopped before the log directory leaves none behind.
      struct stat st;
      return may_lack && ::lstat(dir.c_str(), &st) != 0 && errno == ENOENT;
    }
    for (const std::string& name : names)
      if (std::remove((dir + "/" + name).c_str()) != 0) return false;
    return ::rmdir(dir.c_str()) == 0;
  };
  if (!remove_tree(abs + "/log", true)) return -8004;
  if (!remove_tree(abs, false)) return -8004;
  return 0;
}

int set_m::RefreshSetDB() {
  unsigned t = 0;
  if (get_time_sequence(t) != 0) return -8005;
  if (put_check_point(t) != 0) return -8005;
  return 0;
}

int set_m::ClearSetDB() {
  if (env_ != nullptr) CloseSetDB();
  if (const int rc = DestroySetDB(); rc != 0 && rc != ENOENT) return -8004;
  if (CreateSetDB() != 0) return -8001;
  return 0;
}

int set_m::StartSetDB(bool reuse, SetDBStart* how) {
  if (how != nullptr) *how = SetDBStart::kOpened;
  std::string abs;
  if (const int rc = absolute_path(home, abs, false); rc != 0) return rc;
  if (!reuse) {
    // An unfinished renewal's stores go with the old one.
    for (const char* suffix : {kNewSuffix, kOldSuffix})
      if (const int rc = RemoveTree(abs + suffix); rc != 0 && rc != ENOENT)
        return rc;
    if (const int rc = DestroySetDB(); rc != 0 && rc != ENOENT) return rc;
    if (const int rc = CreateSetDB(); rc != 0) return rc;
    return OpenSetDB();
  }
  if (const int rc = FinishRenewal(abs); rc != 0) return rc;
  struct stat st;
  if (::stat(abs.c_str(), &st) != 0) {
    if (errno != ENOENT) return errno;
    // The directory's store has gone, perhaps after giving out ids: the new
    // one goes on past them. A directory that never had one has no
    // reservations either.
    unsigned last = 0;
    if (const int rc = ReadIdReserve(reserve_path_, last);
        rc != 0 && rc != ENOENT) {
      if (how != nullptr) *how = SetDBStart::kRenewed;
      renewal_ = Renewal{"is missing", 0, rc, 0};
      return rc;
    }
    return MakeAnew(abs, last);
  }
  const int rc = OpenExisting(abs, how);
  if (rc == ENOSPC || rc == EDQUOT)
    return Renew(abs,
                 "cannot be recovered for lack of room (" + err_msg(rc) + ")",
                 how);
  if (rc != 0) return rc;
  // A store made for every id its counters hold, so the ids given out are
  // known whatever becomes of the store.
  if (std::string lacks = Lacks(); !lacks.empty()) {
    CloseSetDB();
    return Renew(abs, "has no " + lacks, how);
  }
  unsigned last = 0;
  if (get_cur_setnumber(last) == 0) ReserveNumber(last);
  return 0;
}

std::string set_m::Lacks() {
  struct stat st;
  if (::stat((home + "/" + kLockFileName).c_str(), &st) != 0) return kLockFileName;
  for (const char* counter : {kCurSetNumber, kCheckPoint, kTimeSequence}) {
    unsigned value = 0;
    if (GetCounter(counter, value) == DB_NOTFOUND) return "counters";
  }
  return "";
}

int set_m::OpenExisting(const std::string& abs, SetDBStart* how) {
  // Whoever used the environment before has gone, whoever runs under their
  // pids now.
  const int verdict = CheckInHelper(abs, true);
  if (verdict == 0 || verdict == kNoEnvironment) {
    const int rc = OpenSetDB();
    // Regions made by an earlier build have room for the mutexes of fewer
    // processes: they are made anew, every set kept.
    uint32_t mutexes = 0;
    if (rc != 0 || env_->mutex_get_max(env_, &mutexes) != 0 ||
        mutexes >= kMutexes)
      return rc;
    CloseSetDB();
    return RecoverSetDB();
  }
  // Recovery makes the regions anew for this build; an older build's store
  // has no log to replay, and its database file is kept as it is.
  if (how != nullptr)
    *how = verdict == kOlderBuild ? SetDBStart::kConverted
                                  : SetDBStart::kRecovered;
  return RecoverSetDB();
}

int set_m::Renew(const std::string& abs, std::string why, SetDBStart* how) {
  if (how != nullptr) *how = SetDBStart::kRenewed;
  renewal_ = Renewal{std::move(why)};
  // What the failed opening made is given up unused.
  AbandonHandles();
  // Sets acknowledged since the last checkpoint may live in the log alone,
  // which the old database file does not show: only the reservations tell
  // the last id given out, and without them nothing is guessed.
  unsigned last = 0;
  if (const int rc = ReadIdReserve(reserve_path_, last); rc != 0) {
    renewal_.unknown_ids = rc;
    return rc;
  }
  last = std::max(last, ReadLastSetNumber(abs + "/" + set_name));
  renewal_.last_number = last;
  const int rc = MakeAnew(abs, last);
  renewal_.failed = rc;
  return rc;
}

int set_m::MakeAnew(const std::string& abs, unsigned last) {
  const std::string fresh = abs + kNewSuffix;
  const std::string old = abs + kOldSuffix;
  if (const int rc = RemoveTree(fresh); rc != 0 && rc != ENOENT) return rc;
  int rc = 0;
  {
    // The life-cycle calls work on `home`: for a while it names the new one.
    const std::string kept = std::exchange(home, fresh);
    rc = CreateSetDB();
    if (rc == 0) rc = OpenSetDB();
    if (rc == 0) rc = ContinueNumbering(last);
    if (rc == 0) {
      rc = CloseSetDB();
    } else {
      AbandonHandles();
    }
    home = kept;
  }
  if (rc == 0 && ::rename(abs.c_str(), old.c_str()) != 0 && errno != ENOENT)
    rc = errno;
  if (rc == 0 && ::rename(fresh.c_str(), abs.c_str()) != 0) {
    rc = errno;
    ::rename(old.c_str(), abs.c_str());
  }
  if (rc != 0) {
    RemoveTree(fresh);
    return rc;
  }
  // A removal that fails is done by the next start.
  RemoveTree(old);
  if (rc = OpenSetDB(); rc != 0) return rc;
  reserved_ = 0;
  ReserveNumber(last);
  return 0;
}

int set_m::FinishRenewal(const std::string& abs) {
  const std::string old = abs + kOldSuffix;
  struct stat st;
  if (::stat(old.c_str(), &st) == 0) {
    // Set aside for a new store that never took its place: it is put back.
    if (::stat(abs.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      if (::rename(old.c_str(), abs.c_str()) != 0) return errno;
    } else if (const int rc = RemoveTree(old); rc != 0) {
      return rc;
    }
  }
  if (const int rc = RemoveTree(abs + kNewSuffix); rc != 0 && rc != ENOENT)
    return rc;
  return 0;
}

int set_m::ReserveNumber(unsigned number) {
  if (number <= reserved_) return 0;
  unsigned on_file = 0;
  if (ReadIdReserve(reserve_path_, on_file) == 0 && number <= on_file) {
    reserved_ = on_file;
    return 0;
  }
  // A file missing or damaged is written anew: this store's numbers are past
  // every reservation made before it, as a renewal goes on past them.
  const unsigned through = SetIdBlockEnd(number);
  if (const int rc = WriteIdReserve(reserve_path_, through); rc != 0) return rc;
  reserved_ = through;
  return 0;
}

int set_m::ContinueNumbering(unsigned last) {
  if (last == 0) return 0;
  DB_TXN* txn = nullptr;
  if (const int rc = env_->txn_begin(env_, nullptr, &txn, 0); rc != 0)
    return rc;
  // Appends number past the last record; one put and deleted at `last`
  // leaves the numbers up to it unused for good (reads of them find no set).
  db_recno_t recno = last;
  DBT key = SetDbt(&recno, sizeof recno);
  int rc = SetPut(setpost_table_, key, std::string(), 0, txn);
  if (rc == 0) rc = setpost_table_->del(setpost_table_, txn, &key, 0);
  if (rc == 0) rc = PutCounter(kCurSetNumber, last, txn);
  if (rc != 0) {
    txn->abort(txn);
    return rc;
  }
  return txn->commit(txn, 0);
}

bool set_m::environment_failed() { return g_environment_failed; }

void set_m::set_engine_read_hook(EngineReadHook hook) {
  g_engine_read_hook = hook;
}

int set_m::CheckSetDB() {
  if (env_ == nullptr) return EINVAL;
  std::string abs;
  if (const int rc = absolute_path(home, abs, false); rc != 0) return rc;
  return CheckInHelper(abs, false) == 0 ? 0 : DB_RUNRECOVERY;
}

void set_m::AbandonHandles() {
  ForgetInherited();
  lock_file_.Close();
  // A close could wait for a latch the dead process holds, and on a failed
  // environment would free the handle but not what hangs from it: the
  // handles are set aside whole, as inherited ones are, and their regions
  // unmapped and their files' descriptors closed below. The descriptors
  // matter: a region file removed for a recovery keeps its disk space while
  // one is open, which on a full disk leaves no room for the new regions.
  if (env_ != nullptr) env_->set_flags(env_, DB_PANIC_ENVIRONMENT, 1);
  SetAsideHandles();
  // The failure, and the event the panic above raised, were the abandoned
  // environment's.
  g_environment_failed = false;
  char real[PATH_MAX];
  if (::realpath(home.c_str(), real) == nullptr) return;
  const std::string regions = std::string(real) + "/__db.";
  std::ifstream maps("/proc/self/maps");
  std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
  for (std::string line; std::getline(maps, line);) {
    const std::size_t path = line.find('/');
    if (path == std::string::npos || line.compare(path, regions.size(), regions) != 0)
      continue;
    unsigned long start = 0, end = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx", &start, &end) == 2)
      ranges.emplace_back(start, end);
  }
  for (const auto& [start, end] : ranges)
    ::munmap(reinterpret_cast<void*>(start), end - start);
  const std::string database = std::string(real) + "/" + set_name;
  const std::string logs = std::string(real) + "/log/";
  std::vector<int> engine_fds;
  DIR* fds = ::opendir("/proc/self/fd");
  if (fds == nullptr) return;
  while (const dirent* e = ::readdir(fds)) {
    char target[PATH_MAX];
    const ssize_t n = ::readlinkat(::dirfd(fds), e->d_name, target, sizeof target - 1);
    if (n <= 0) continue;
    const std::string path(target, static_cast<std::size_t>(n));
    if (path.rfind(regions, 0) == 0 || path.rfind(database, 0) == 0 ||
        path.rfind(logs, 0) == 0)
      engine_fds.push_back(std::atoi(e->d_name));
  }
  ::closedir(fds);
  for (const int fd : engine_fds) ::close(fd);
}

int set_m::RecoverSetDB() {
  AbandonHandles();
  std::string abs;
  if (const int rc = absolute_path(home, abs, false); rc != 0) return rc;
  // The old regions go unread: recovery rebuilds them from the log and the
  // database file, which is all that a dead process cannot have left half
  // done.
  std::vector<std::string> names;
  if (const int rc = read_dir(abs, names); rc != 0) return rc;
  for (const std::string& name : names) {
    if (name.rfind("__db.", 0) == 0 && std::remove((abs + "/" + name).c_str()) != 0)
      return errno;
  }
  return OpenEnvironment(kEnvFlags | DB_RECOVER);
}

void set_m::CheckpointSometimes() {
  if (env_ != nullptr) env_->txn_checkpoint(env_, kCheckpointKbytes, 0, 0);
}

int set_m::GetCounter(const char* name, unsigned& value, DB_TXN* txn) {
  if (const int rc = OwnHandles(kTsTable); rc != 0) return rc;
  if (ts_table_ == nullptr) return EINVAL;
  DBT key = SetDbt(name, std::strlen(name));
  unsigned char bytes[4];
  DBT data{};
  data.data = bytes;
  data.ulen = sizeof bytes;
  data.flags = DB_DBT_USERMEM;
  if (const int rc = ts_table_->get(ts_table_, txn, &key, &data, 0);
      rc != 0)
    return rc;
  uint32_t v = 0;
  if (!DecodeSetU32({bytes, data.size}, v)) return DB_BUFFER_SMALL;
  value = v;
  return 0;
}

int set_m::PutCounter(const char* name, unsigned value, DB_TXN* txn) {
  if (const int rc = OwnHandles(kTsTable, true); rc != 0) return rc;
  if (ts_table_ == nullptr) return EINVAL;
  DBT key = SetDbt(name, std::strlen(name));
  return SetPutPart(ts_table_, key, 0, EncodeSetU32(value), txn);
}

int set_m::get_cur_setnumber(unsigned& v) { return GetCounter(kCurSetNumber, v); }
int set_m::get_check_point(unsigned& v) { return GetCounter(kCheckPoint, v); }
int set_m::get_time_sequence(unsigned& v) { return GetCounter(kTimeSequence, v); }
int set_m::put_cur_setnumber(unsigned const& v) { return PutCounter(kCurSetNumber, v); }
int set_m::put_check_point(unsigned const& v) { return PutCounter(kCheckPoint, v); }
int set_m::put_time_sequence(unsigned const& v) { return PutCounter(kTimeSequence, v); }

#include "dserver/set_m.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/TarvinoError.h"
#include "common/UniqueFd.h"
#include "dserver/set_records.h"
#include "dserver/set_table.h"

std::unique_ptr<set_m> dsetm;

namespace {

constexpr const char* kLockFileName = "_SET_LOCK_FILE";
constexpr const char* kLockFileText = "set lock file..\n";
constexpr const char* kConfigText =
    "set_lk_max_locks 500000\n"
    "set_lk_max_lockers 100000\n"
    "set_lk_max_objects 50000\n"
    "set_lg_regionmax 600000\n"
    "set_tx_max 500000\n";
constexpr uint32_t kEnvFlags = DB_CREATE | DB_INIT_CDB | DB_INIT_MPOOL;

constexpr const char* kCurSetNumber = "CUR_SETNUMBER";
constexpr const char* kCheckPoint = "CHECK_POINT";
constexpr const char* kTimeSequence = "TIME_SEQUENCE";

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

// Makes an environment handle that prints nothing.
int MakeEnv(DB_ENV** env) {
  const int rc = db_env_create(env, 0);
  if (rc == 0) (*env)->set_errcall(*env, Quiet);
  return rc;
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
      lock_file_(home + "/" + kLockFileName) {
  (void)set_size;  // raised to 1000000 at least and never read
}

set_m::~set_m() {
  // A forked request process shares the opener's lockers and buffers; closing
  // there would free them under the opener, so only the opener closes.
  if (env_ != nullptr && opener_ == ::getpid())
    CloseSetDB();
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

int set_m::OpenTable(DB** table, const char* sub_name, DBTYPE type) {
  DB* db = nullptr;
  if (const int rc = db_create(&db, env_, 0); rc != 0) return rc;
  const int rc = db->open(db, nullptr, set_name.c_str(), sub_name, type,
                          DB_CREATE, 0);
  if (rc != 0) {
    db->close(db, 0);
    return rc;
  }
  *table = db;
  return 0;
}

int set_m::CreateSetDB() {
  EnvCloser env;
  if (const int rc = MakeEnv(&env.env); rc != 0) return rc;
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

  // Borrow the environment for the table helpers; no handle is kept.
  DB_ENV* saved = env_;
  env_ = env.env;
  int rc = 0;
  for (const TableSpec& table : kTables) {
    DB* db = nullptr;
    rc = OpenTable(&db, table.name, table.type);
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

int set_m::OpenSetDB() {
  if (env_ != nullptr) CloseSetDB();
  std::string abs;
  if (const int rc = absolute_path(home, abs, false); rc != 0) return rc;
  EnvCloser env;
  if (const int rc = MakeEnv(&env.env); rc != 0) return rc;
  if (const int rc = env.env->set_data_dir(env.env, abs.c_str()); rc != 0)
    return rc;
  const std::string log = abs + "/log";
  if (const int rc = env.env->set_lg_dir(env.env, log.c_str()); rc != 0)
    return rc;
  // No flags: join the environment that CreateSetDB made, never make one.
  if (const int rc = env.env->open(env.env, abs.c_str(), 0, 0); rc != 0)
    return rc;
  env_ = std::exchange(env.env, nullptr);
  opener_ = ::getpid();
  DB** handles[] = {&ts_table_, &query_table_, &setnum_table_, &setpost_table_,
                    &work_table_};
  for (std::size_t i = 0; i < std::size(kTables); ++i) {
    if (const int rc = OpenTable(handles[i], kTables[i].name, kTables[i].type);
        rc != 0)
      return rc;
  }
  return 0;
}

int set_m::CloseSetDB() {
  lock_file_.Close();
  int first = 0;
  // Every handle is cleared after its close attempt, so a second close never
  // touches a closed one, and a failure does not leave the rest open.
  for (DB** table : {&ts_table_, &query_table_, &setnum_table_,
                     &setpost_table_, &work_table_}) {
    if (DB* db = std::exchange(*table, nullptr); db != nullptr) {
      const int rc = db->close(db, 0);
      if (first == 0) first = rc;
    }
  }
  if (DB_ENV* env = std::exchange(env_, nullptr); env != nullptr) {
    const int rc = env->close(env, 0);
    if (first == 0) first = rc;
  }
  return first;
}

int set_m::DestroySetDB() {
  EnvCloser env;
  if (const int rc = MakeEnv(&env.env); rc != 0) return rc;
  std::string abs;
  if (const int rc = absolute_path(home, abs, false); rc != 0) return rc;
  // Opening and closing once checks that the store is there (ENOENT if not).
  if (const int rc = env.env->open(env.env, abs.c_str(), kEnvFlags, 0); rc != 0)
    return rc;
  if (const int rc = env.Close(); rc != 0) return rc;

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

int set_m::StartSetDB(bool reuse) {
  if (!reuse) {
    if (const int rc = DestroySetDB(); rc != 0 && rc != ENOENT) return rc;
    if (const int rc = CreateSetDB(); rc != 0) return rc;
    return OpenSetDB();
  }
  const int rc = OpenSetDB();
  if (rc != ENOENT) return rc;
  CloseSetDB();
  if (const int rc2 = CreateSetDB(); rc2 != 0) return rc2;
  return OpenSetDB();
}

int set_m::GetCounter(const char* name, unsigned& value) {
  if (ts_table_ == nullptr) return EINVAL;
  DBT key = SetDbt(name, std::strlen(name));
  unsigned char bytes[4];
  DBT data{};
  data.data = bytes;
  data.ulen = sizeof bytes;
  data.flags = DB_DBT_USERMEM;
  if (const int rc = ts_table_->get(ts_table_, nullptr, &key, &data, 0);
      rc != 0)
    return rc;
  uint32_t v = 0;
  if (!DecodeSetU32({bytes, data.size}, v)) return DB_BUFFER_SMALL;
  value = v;
  return 0;
}

int set_m::PutCounter(const char* name, unsigned value) {
  if (ts_table_ == nullptr) return EINVAL;
  DBT key = SetDbt(name, std::strlen(name));
  return SetPutPart(ts_table_, key, 0, EncodeSetU32(value));
}

int set_m::get_cur_setnumber(unsigned& v) { return GetCounter(kCurSetNumber, v); }
int set_m::get_check_point(unsigned& v) { return GetCounter(kCheckPoint, v); }
int set_m::get_time_sequence(unsigned& v) { return GetCounter(kTimeSequence, v); }
int set_m::put_cur_setnumber(unsigned const& v) { return PutCounter(kCurSetNumber, v); }
int set_m::put_check_point(unsigned const& v) { return PutCounter(kCheckPoint, v); }
int set_m::put_time_sequence(unsigned const& v) { return PutCounter(kTimeSequence, v); }

#include "envtools/QTM/qtm_m.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

#include "common/FileUtil.h"
#include "common/TarvinoError.h"
#include "common/UniqueFd.h"
#include "envtools/DirEntries.h"
#include "envtools/EnvStatFile.h"
#include "envtools/RealPath.h"

namespace {

// Berkeley DB keeps -30999..-30800 for its own return codes.
constexpr int kDbCodeFirst = DB_BUFFER_SMALL;
constexpr int kDbCodeLast = -30800;
static_assert(kDbCodeFirst == -30999);

// The result-set store's limits, and a larger log buffer.
constexpr const char* kDbConfigText =
    "set_lk_max_locks 500000\n"
    "set_lk_max_lockers 100000\n"
    "set_lk_max_objects 50000\n"
    "set_lg_regionmax 600000\n"
    "set_lg_bsize 3276800\n"
    "set_tx_max 500000\n";

// Reads up to `bytes.size()` bytes; stops early only at end of file.
// Returns the count read, or -1 on a read error.
ssize_t ReadUpTo(int fd, EnvStatBytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

// Resolves `directory` and names its record: 0 or QTM_ERR_DIR_NOT_EXIST.
int RecordPath(const std::string& directory, std::string& path) {
  const auto resolved = RealPath(directory);
  if (!resolved) return QTM_ERR_DIR_NOT_EXIST;
  path = *resolved + "/" + kEnvStatFileName;
  return 0;
}

struct EnvCloser {
  void operator()(DB_ENV* env) const { env->close(env, 0); }
};

}  // namespace

int qtm_m::create_env_stat_file(const std::string& directory,
                                bool logging) const {
  std::string path;
  if (const int rc = RecordPath(directory, path); rc != 0) return rc;
  return WriteEnvStatFile(path, env_stat_t(0, logging))
             ? 0
             : QTM_ERR_ENV_STAT_CREATE;
}

int qtm_m::read_env_stat_file(const std::string& directory,
                              env_stat_t& stat) const {
  std::string path;
  if (const int rc = RecordPath(directory, path); rc != 0) return rc;
  // A named pipe under the record's name would hold the tool for ever.
  UniqueFd fd(OpenRegularFileSaying(path));
  if (!fd) return QTM_ERR_ENV_STAT_READ;

  // Bytes the file lacks keep the value of a fresh record {0, false}.
  EnvStatBytes bytes = EncodeEnvStat(env_stat_t());
  if (ReadUpTo(fd.get(), bytes) < 0) return QTM_ERR_ENV_STAT_READ;
  stat = DecodeEnvStat(bytes);
  return 0;
}

int qtm_m::update_env_stat_file(const std::string& directory,
                                const env_stat_t& stat) const {
  std::string path;
  if (const int rc = RecordPath(directory, path); rc != 0) return rc;
  return WriteEnvStatFile(path, stat) ? 0 : QTM_ERR_ENV_STAT_UPDATE;
}

int qtm_m::destroy_env_stat_file(const std::string& directory) const {
  std::string path;
  if (const int rc = RecordPath(directory, path); rc != 0) return rc;
  return ::unlink(path.c_str()) == 0 ? 0 : QTM_ERR_ENV_STAT_DESTROY;
}

int qtm_m::create_db_config_file(const std::string& directory) const {
  const std::string path = directory + "/DB_CONFIG";
  errno = 0;
  if (FileUtil().WriteFile(path, kDbConfigText) == 0) return 0;
  // A limit the engine never reads would show only under load.
  return errno != 0 ? errno : EIO;
}

int qtm_m::init_subsystem(const std::string& directory) const {
  std::string home;
  if (const int rc = absolute_path(directory, home, true); rc != 0) return rc;
  DB_ENV* raw = nullptr;
  if (db_env_create(&raw, 0) != 0) return QTM_ERR_INIT_SUBSYSTEM;
  std::unique_ptr<DB_ENV, EnvCloser> env(raw);
  const std::string data = home + "/data";
  const std::string log = home + "/log";
  if (env->set_data_dir(env.get(), data.c_str()) != 0 ||
      env->set_lg_dir(env.get(), log.c_str()) != 0)
    return QTM_ERR_INIT_SUBSYSTEM;
  // Mode 0: the engine's own default for the files it creates.
  constexpr u_int32_t kFlags = DB_CREATE | DB_RECOVER | DB_INIT_LOCK |
                               DB_INIT_LOG | DB_INIT_MPOOL | DB_INIT_TXN;
  if (env->open(env.get(), home.c_str(), kFlags, 0) != 0)
    return QTM_ERR_INIT_SUBSYSTEM;
  // Opened only to create or recover it: the regions stay for the next user.
  DB_ENV* opened = env.release();
  if (opened->close(opened, 0) != 0) return QTM_ERR_INIT_SUBSYSTEM;
  return create_env_stat_file(home, true);
}

int qtm_m::absolute_path(const std::string& path, std::string& result,
                         bool resolve) const {
  if (resolve) {
    const auto resolved = RealPath(path);
    if (!resolved) return QTM_ERR_DIR_NOT_EXIST;
    result = *resolved;
    return 0;
  }
  std::string p = path;
  if (p.rfind("./", 0) == 0) p.erase(0, 2);
  if (p.size() >= 2 && p.back() == '/') p.pop_back();
  if (!p.empty() && p[0] == '/') {
    result = p;
    return 0;
  }
  std::string cwd;
  if (const int rc = get_cwd(cwd); rc != 0) return rc;
  // Any other relative path, one that merely begins with a dot (".x",
  // "../x") included, names itself below the current directory.
  result = p == "." ? cwd : cwd + "/" + p;
  return 0;
}

int qtm_m::get_cwd(std::string& result) const {
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0),
                                                  &std::free);
  if (!cwd) return QTM_ERR_GET_CWD;
  result = cwd.get();
  return 0;
}

int qtm_m::read_dir(const std::string& directory,
                    std::vector<std::string>& names) const {
  const auto found = DirEntries(directory);
  if (!found) return QTM_ERR_READ_DIR;
  names.insert(names.end(), found->begin(), found->end());
  return 0;
}

bool qtm_m::isFileExist(const std::string& path) const {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string qtm_m::err_msg(int code) {
  if (code == 0) return "Successful return: 0";
  if (code > 0) return std::strerror(code);
  if (code >= kDbCodeFirst && code <= kDbCodeLast) return db_strerror(code);
  return TarvinoError::GetErrorMsg(code);
}

#include "envtools/QTM/qtm_m.h"

#include <db.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "envtools/RealPath.h"
#include "common/TarvinoError.h"
#include "common/UniqueFd.h"

namespace {

// Berkeley DB keeps -30999..-30800 for its own return codes.
constexpr int kDbCodeFirst = DB_BUFFER_SMALL;
constexpr int kDbCodeLast = -30800;
static_assert(kDbCodeFirst == -30999);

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

}  // namespace

int qtm_m::read_env_stat_file(const std::string& directory,
                              env_stat_t& stat) const {
  const auto resolved = RealPath(directory);
  if (!resolved) return QTM_ERR_DIR_NOT_EXIST;
  const std::string path = *resolved + "/" + kEnvStatFileName;
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return QTM_ERR_ENV_STAT_READ;

  // Missing trailing bytes keep the value of a fresh record {0, false}.
  EnvStatBytes bytes = EncodeEnvStat(env_stat_t());
  const ssize_t got = ReadUpTo(fd.get(), bytes);
  // A read error, or a count cut short, would report a made-up number of
  // processes; only an empty record stands for the fresh state.
  if (got < 0 || (got > 0 && got < 4)) return QTM_ERR_ENV_STAT_READ;
  stat = DecodeEnvStat(bytes);
  return 0;
}

std::string qtm_m::err_msg(int code) {
  if (code == 0) return "Successful return: 0";
  if (code > 0) return std::strerror(code);
  if (code >= kDbCodeFirst && code <= kDbCodeLast) return db_strerror(code);
  return TarvinoError::GetErrorMsg(code);
}

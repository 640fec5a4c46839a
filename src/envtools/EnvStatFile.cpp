/*
 * Writes the encoded status record, or its leading bytes, to a newly truncated file and reports
 * success only once the close has succeeded too.
 */
#include "envtools/EnvStatFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "common/UniqueFd.h"

namespace {

// One write may take fewer bytes than asked, so the loop advances by what was taken. An
// interrupted call is repeated; a result of 0 counts as failure, which keeps the loop from
// spinning.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

bool WriteEnvStatFile(const std::string& path, const env_stat_t& record,
                      std::size_t size) {
  UniqueFd fd(::open(path.c_str(),
                     O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                     0644));
  if (!fd) return false;
  const EnvStatBytes bytes = EncodeEnvStat(record);
  if (!WriteAll(fd.get(), bytes.data(), std::min(size, bytes.size())))
    return false;
  // A failed close may mean the bytes never reached the file.
  return ::close(fd.release()) == 0;
}

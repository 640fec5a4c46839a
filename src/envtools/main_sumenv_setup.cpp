// sumenv_setup DBDir: resets a summary-database environment directory by
// removing its "__db." region and status files and writing a zeroed
// __db.stat. Exit 0 on success, 1 on the first failure (nothing after it
// is done).
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "envtools/RealPath.h"
#include "common/UniqueFd.h"
#include "envtools/env_stat_t.h"

namespace {

constexpr const char* kRegionPrefix = "__db.";

void usage(const std::string& program) {
  std::cout << "Usage:" << program << " DBDir " << std::endl;
  std::cout << "  -DBDir  : Directory of tarvino summary db " << std::endl;
}

int Fail(const std::string& line) {
  std::cout << line << std::endl;
  return 1;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// Entry names in the order the directory yields them, or nothing when the
// directory cannot be opened.
std::optional<std::vector<std::string>> ListEntries(const std::string& dir) {
  std::unique_ptr<DIR, DirCloser> handle(::opendir(dir.c_str()));
  if (!handle) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(handle.get())) {
    if (entry->d_ino == 0) continue;
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    names.push_back(name);
  }
  return names;
}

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

// A fresh record: count 0 and log mode 0, without the padding. A symbolic
// link planted under the record's name is refused rather than followed.
bool WriteFreshRecord(const std::string& path) {
  UniqueFd fd(::open(path.c_str(),
                     O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                     0644));
  if (!fd) return false;
  const EnvStatBytes bytes = EncodeEnvStat(env_stat_t(0, false));
  if (!WriteAll(fd.get(), bytes.data(), kEnvStatResetSize)) return false;
  // A failed close may mean the bytes never reached the file.
  return ::close(fd.release()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    usage(argc > 0 && argv[0] != nullptr ? argv[0] : "sumenv_setup");
    return 1;
  }
  const std::string argument = argv[1];
  std::cout << "DBDir:" << argument << std::endl;

  const auto resolved = RealPath(argument);
  if (!resolved) return Fail(argument + ":Not exist directory");
  const auto names = ListEntries(*resolved);
  if (!names) return Fail(*resolved + " is not directory...");

  for (const std::string& name : *names) {
    if (name.compare(0, 5, kRegionPrefix) != 0) continue;
    const std::string path = *resolved + "/" + name;
    if (std::remove(path.c_str()) != 0) return Fail(path + " delete error..");
  }

  const std::string record = *resolved + "/" + kEnvStatFileName;
  if (!WriteFreshRecord(record)) return Fail(record + " file cann't create ");
  return 0;
}

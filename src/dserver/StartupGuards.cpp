#include "dserver/StartupGuards.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "IDX/IDX.2001/IDX.h"
#include "common/EndProcess.h"
#include "common/TarvinoError.h"
#include "common/UniqueFd.h"
#include "dserver/ServerConfig.h"

namespace {

// Open for the process's life. flock belongs to the open file, so the lock
// stays through daemon mode's forks and with the request processes, which
// may still use the store after the parent is gone.
UniqueFd directory_lock;

}  // namespace

int LockDatabaseDirectory() {
  UniqueFd fd(::open(config.DIRECTORY.c_str(),
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return 0;
  while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int saved = errno;
    if (saved == EWOULDBLOCK) {
      std::cout << "[ERROR] DATABASE DIRECTORY " << config.DIRECTORY
                << " is in use by another dtarvinod; one directory serves "
                   "one server"
                << std::endl;
    } else {
      std::cout << "[ERROR] DATABASE DIRECTORY " << config.DIRECTORY
                << " cannot be locked: " << std::strerror(saved) << std::endl;
    }
    return 1;
  }
  directory_lock = std::move(fd);
  return 0;
}

int LoadDictionariesOnce() {
  // The load runs in a process of its own so that the server's pages stay
  // as they were: the dictionary tables, private blocks and heap a load
  // writes would otherwise be copied into, or zeroed again by, every
  // request process the server forks.
  std::fflush(nullptr);
  const pid_t loader = ::fork();
  if (loader < 0) {
    std::cout << "[ERROR] The analyser dictionaries cannot be loaded: "
              << std::strerror(errno) << std::endl;
    return 1;
  }
  if (loader == 0) {
    const int result = IDX_InitIDX(config.TARVINO_ROOT.c_str());
    // A fatal error ends the loader as it ends a request process.
    if (const int end = IDX_DictionaryEndStatus(); end != 0) EndProcess(end);
    if (result != 0) std::cout << TarvinoError::GetErrorMsg(result) << std::endl;
    IDX_CloseIDX();
    EndProcess(result == 0 ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(loader, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
  std::cout << "[ERROR] The analyser dictionaries in " << config.TARVINO_ROOT
            << "/lib/k_dic cannot be loaded; dtarvinod does not start"
            << std::endl;
  return 1;
}

#include "dserver/StartupGuards.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "IDX/IDX.2001/IDX.h"
#include "common/EndProcess.h"
#include "common/FileUtil.h"
#include "common/SocketIO.h"
#include "common/TarvinoError.h"
#include "common/UniqueFd.h"
#include "dserver/ServerConfig.h"

namespace {

// The start-up loader's exit status for a load that returned -5300 ("IDX
// was not initialized"): unlike a fatal error's end status (1 or 255,
// IDX_DictionaryEndStatus) it ends no request process.
constexpr int kLoadNotInitialized = 3;

// The dictionaries whose failed load returns -5300 instead of ending the
// process, in the order they are loaded.
constexpr const char* kReturningDictionaries[] = {
    "DICNTAIL.DIC", "DICNTAIL.CON", "DICPTAIL.DIC", "DICPTAIL.CON",
    "DICBTAIL.DIC", "DICBTAIL.CON", "DICCN.DIC",    "DICCN.CON",
};

// The one line for a load that returned `result`: the lock file when the
// dictionaries' lock was held past its bound, else the first of those
// dictionaries that cannot be opened, else the directory (a short or
// unreadable file, a segment that cannot be had).
std::string NotLoadedWarning(int result) {
  const std::string code = TarvinoError::GetErrorMsg(result);
  if (!IDX_DictionaryLockBusy().empty())
    return IDX_DictionaryLockBusy() + ": " + code +
           "; each request process loads the dictionaries again";
  const std::string dir = IDX_DictionaryDir();
  std::string what = "The analyser dictionaries in " + dir +
                     " were not all loaded";
  for (const char* name : kReturningDictionaries) {
    const std::string path = dir + "/" + name;
    UniqueFd fd(OpenRegularFile(path));
    if (fd) continue;
    what = path + " cannot be loaded (" +
           (fd.get() == -2 ? "not a regular file" : std::strerror(errno)) + ")";
    break;
  }
  return what + ": " + code +
         "; the request processes serve every request without the analyser";
}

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
    // The request processes serve every request after a load that returned
    // -5300 (no handler analyses a word), so the start goes on with one line
    // saying what is missing.
    if (result != 0)
      std::cerr << "[WARNING] " << NotLoadedWarning(result) << std::endl;
    IDX_CloseIDX();
    EndProcess(result == 0 ? 0 : kLoadNotInitialized);
  }
  int status = 0;
  // Polled, so that a stop signal, which cuts the start-up's waits short,
  // ends the loader too, wherever the signal falls.
  for (;;) {
    const pid_t done = ::waitpid(loader, &status, WNOHANG);
    if (done == loader || (done < 0 && errno != EINTR)) break;
    if (WaitsCutShort()) {
      // A segment it was filling is never published, so it goes unused.
      ::kill(loader, SIGKILL);
      while (::waitpid(loader, &status, 0) < 0 && errno == EINTR) {
      }
      return 1;
    }
    const timespec pause{0, 10'000'000};
    ::nanosleep(&pause, nullptr);
  }
  if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 ||
                            WEXITSTATUS(status) == kLoadNotInitialized))
    return 0;
  std::cout << "[ERROR] The analyser dictionaries in " << config.TARVINO_ROOT
            << "/lib/k_dic cannot be loaded; dtarvinod does not start"
            << std::endl;
  return 1;
}

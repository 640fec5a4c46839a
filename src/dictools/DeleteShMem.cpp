/*
 * Removes shared memory segments: the key form looks up an id and passes it to the id form, and
 * the full sweep goes through the key form for each table entry. Trouble with the listing is
 * printed but does not change the result of the removal.
 */
#include "dictools/DeleteShMem.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "dictools/checkdict.h"

namespace {

// The listing comes from the system's own tool, run directly: no shell
// stands between it and the environment.
void ListSegments() {
  // Text still buffered here would otherwise appear after the child's listing when output goes to
  // a file or pipe.
  std::fflush(stdout);
  pid_t pid = ::fork();
  if (pid == 0) {
    char prog[] = "ipcs";
    char opt[] = "-m";
    char* argv[] = {prog, opt, nullptr};
    ::execv("/usr/bin/ipcs", argv);
    std::perror("ipcs");
    ::_exit(127);
  }
  if (pid < 0) {
    std::perror("fork");
    return;
  }
  int status = 0;
  // Waiting keeps the listing ahead of later output and reaps the child; a wait cut short by a
  // signal is resumed.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

int DeleteShMem_id(int shmid) {
  if (::shmctl(shmid, IPC_RMID, nullptr) != 0) {
    std::perror("shmctl");
    return 0;
  }
  ListSegments();
  return 1;
}

int DeleteShMem_key(int key) { return DeleteShMem_id(GetShMemId(key)); }

int All_DeleteShMem() {
  int all = 1;
  for (const DicShmEntry& e : kDicShmTable)
    if (DeleteShMem_key(e.key) != 1) all = 0;
  return all;
}

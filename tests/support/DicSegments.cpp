/*
 * Removes the segment found under each key of kDicShmTable; keys without one are skipped.
 */
#include "support/DicSegments.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include "IDX/MorpAnal/dict/src/GetShMem.h"

void RemoveDicSegments() {
  for (const DicShmEntry& e : kDicShmTable) {
    int id = ::shmget(e.key, 0, 0);
    if (id >= 0) ::shmctl(id, IPC_RMID, nullptr);
  }
}

#include "IDX/MorpAnal/dict/src/GetShMem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "IDX/MorpAnal/util-lib/UTIL_Exit.h"

const std::array<DicShmEntry, 9> kDicShmTable = {{
    {SHMKEY_CNDIC, "DICCN.DIC"},
    {SHMKEY_CNCON, "DICCN.CON"},
    {SHMKEY_MAINDIC, "DICMAIN.DIC"},
    {SHMKEY_NTAILDIC, "DICNTAIL.DIC"},
    {SHMKEY_PTAILDIC, "DICPTAIL.DIC"},
    {SHMKEY_BTAILDIC, "DICBTAIL.DIC"},
    {SHMKEY_NTAILCON, "DICNTAIL.CON"},
    {SHMKEY_PTAILCON, "DICPTAIL.CON"},
    {SHMKEY_BTAILCON, "DICBTAIL.CON"},
}};

const char* DicShmFileName(int key) {
  for (const DicShmEntry& e : kDicShmTable)
    if (e.key == key) return e.file;
  return nullptr;
}

namespace {

// Whether an outer lock of this process is in force, and whether it got the
// flock. (A child forked under it shares the flock, as flock has it.)
bool outer_in_force = false;
bool outer_locked = false;

}  // namespace

DicShmLock::~DicShmLock() {
  if (outer_) outer_in_force = false;
}

DicShmLock::DicShmLock(const std::string& dir) {
  if (outer_in_force) {
    held_ = outer_locked;
    return;
  }
  outer_ = true;
  outer_in_force = true;
  outer_locked = false;
  std::string path = dir + "/" + kDicShmLockName;
  fd_.reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (!fd_) fd_.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd_) fd_.reset(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd_) return;
  int rc;
  do {
    rc = ::flock(fd_.get(), LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  held_ = rc == 0;
  outer_locked = held_;
}

namespace {

// Under the fill lock a segment that was never published belongs to a dead
// creator. One this process may not even inspect is left alone: attaching it
// then fails as it would have.
void DropUnfinished(int key) {
  int id = ::shmget(key, 0, 0);
  shmid_ds ds{};
  if (id < 0 || ::shmctl(id, IPC_STAT, &ds) != 0) return;
  if ((ds.shm_perm.mode & 0777) == kDicShmFillingMode)
    ::shmctl(id, IPC_RMID, nullptr);
}

}  // namespace

int CreateOrAttachShMem(int key, unsigned size, unsigned char** ptr) {
  DropUnfinished(key);
  bool created = true;
  int id = ::shmget(key, size, IPC_CREAT | IPC_EXCL | kDicShmFillingMode);
  if (id < 0) {
    created = false;
    id = ::shmget(key, size, 0);
  }
  if (id < 0) return -1;
  // Existing segments are only read; attaching them read-only also lets a
  // process of another user share them under 0644.
  void* addr = ::shmat(id, nullptr, created ? 0 : SHM_RDONLY);
  if (addr == reinterpret_cast<void*>(-1)) {
    std::perror("shmat");
    if (created) ::shmctl(id, IPC_RMID, nullptr);
    UTIL_Exit(1, {});
  }
  *ptr = static_cast<unsigned char*>(addr);
  return created ? 1 : 0;
}

int GetShMem(int key, unsigned size, unsigned char** ptr) {
  int got = CreateOrAttachShMem(key, size, ptr);
  if (got < 0) {
    if (const char* name = DicShmFileName(key))
      std::printf("Error:[%s]  ", name);
    else
      std::perror("shmget");
    std::fflush(stdout);
  }
  return got;
}

void PublishShMem(int key) {
  int id = ::shmget(key, 0, 0);
  shmid_ds ds{};
  if (id < 0 || ::shmctl(id, IPC_STAT, &ds) != 0) return;
  ds.shm_perm.mode = (ds.shm_perm.mode & ~0777u) | kDicShmMode;
  ::shmctl(id, IPC_SET, &ds);
}

int ClearShMem(unsigned char** ptr) {
  if (*ptr == nullptr) return 0;
  int rc = ::shmdt(*ptr);
  *ptr = nullptr;
  return rc;
}

void RemoveShMem(int key, unsigned char** ptr) {
  ClearShMem(ptr);
  int id = ::shmget(key, 0, 0);
  if (id >= 0) ::shmctl(id, IPC_RMID, nullptr);
}

#include "IDX/MorpAnal/dict/src/GetShMem.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>
#include <cstdio>


const std::array<DicShmEntry, kDicShmSegments> kDicShmTable = {{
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

int FilledShMem(int key, std::size_t* size) {
  const int id = ::shmget(key, 0, 0);
  shmid_ds ds{};
  if (id < 0 || ::shmctl(id, IPC_STAT, &ds) != 0 ||
      (ds.shm_perm.mode & 0777) == kDicShmFillingMode)
    return -1;
  if (size != nullptr) *size = ds.shm_segsz;
  return id;
}

namespace {

// Under the lock taken exclusive (or without a lock file) a segment that
// was never published belongs to a dead creator. One this process may not
// even inspect is left alone: attaching it then fails as it would have.
void DropUnfinished(int key) {
  int id = ::shmget(key, 0, 0);
  shmid_ds ds{};
  if (id < 0 || ::shmctl(id, IPC_STAT, &ds) != 0) return;
  if ((ds.shm_perm.mode & 0777) == kDicShmFillingMode)
    ::shmctl(id, IPC_RMID, nullptr);
}

// Under the lock taken shared nobody creates, fills or removes a segment:
// one that is there and was published is attached as it is.
int AttachFilled(int key, unsigned size, unsigned char** ptr) {
  std::size_t have = 0;
  int id = -1;
  DicShmLock* lock = DicShmLockHolder();
  const DicShmLock::Seen* seen = lock != nullptr ? lock->Noted(key) : nullptr;
  if (seen != nullptr) {
    id = seen->id;
    have = seen->size;
  } else {
    id = FilledShMem(key, &have);
  }
  if (id < 0) return kShmNeedsFill;
  if (have < size) {
    errno = EINVAL;  // as shmget says of a segment smaller than asked
    return -1;
  }
  void* addr = ::shmat(id, nullptr, SHM_RDONLY);
  if (addr == reinterpret_cast<void*>(-1)) {
    // Removed since it was looked at, by a remover that takes no lock: made
    // again under the lock taken exclusive, as a segment found missing is.
    if (seen != nullptr && (errno == EINVAL || errno == EIDRM)) {
      lock->ForgetNoted();
      return kShmNeedsFill;
    }
    std::perror("shmat");
    return kShmAttachFailed;
  }
  *ptr = static_cast<unsigned char*>(addr);
  return 0;
}

}  // namespace

bool PlanFilledShMem(DicShmLock& lock, std::span<const int> keys) {
  lock.ForgetNoted();
  bool all = true;
  for (int key : keys) {
    std::size_t size = 0;
    const int id = FilledShMem(key, &size);
    if (id < 0)
      all = false;
    else
      lock.Note({key, id, size});
  }
  return all;
}

int CreateOrAttachShMem(int key, unsigned size, unsigned char** ptr) {
  if (DicShmLockHeld() == DicLockMode::kShared)
    return AttachFilled(key, size, ptr);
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
    return kShmAttachFailed;
  }
  *ptr = static_cast<unsigned char*>(addr);
  return created ? 1 : 0;
}

int GetShMem(int key, unsigned size, unsigned char** ptr) {
  int got = CreateOrAttachShMem(key, size, ptr);
  if (got == -1) {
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

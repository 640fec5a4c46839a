// The dictionaries' lock: a flock on "DICSHM.LCK" in the dictionary
// directory that orders the processes that create, fill, attach or remove
// the shared dictionary segments. Attaching filled segments takes it shared,
// so request processes never wait for one another; creating, filling or
// removing takes it exclusive. Every wait ends after kDicShmLockWait: Take
// then fails and the caller reports the lock as held by another process.
// One thread; a child forked while the lock is held shares it (flock).
#ifndef TARVINO_IDX_DICSHMLOCK_H_
#define TARVINO_IDX_DICSHMLOCK_H_

#include <array>
#include <chrono>
#include <cstddef>
#include <string>

#include "common/UniqueFd.h"

// Lock file in the dictionary directory.
constexpr char kDicShmLockName[] = "DICSHM.LCK";
// A checker stopped while it fills, or a fill far slower than it should be,
// must not hold every request process behind it for ever.
constexpr std::chrono::seconds kDicShmLockWait{5};

enum class DicLockMode { kNone, kShared, kExclusive };

// The shared dictionaries' segments, one per key of DIC_SHM_KEY.
constexpr std::size_t kDicShmSegments = 9;

class DicShmLock {
 public:
  // Opens the lock file of dir, creating it when missing; falls back to the
  // directory itself when the file can be neither created nor opened (a
  // read-only directory). Takes nothing yet.
  explicit DicShmLock(const std::string& dir);
  ~DicShmLock();
  DicShmLock(const DicShmLock&) = delete;
  DicShmLock& operator=(const DicShmLock&) = delete;

  // Takes the lock in mode, letting go first of one held in the other mode
  // (flock's own conversion is no more atomic than that: whoever needs a
  // state to hold looks at it again under the new lock). false when another
  // process held the lock for all of kDicShmLockWait; busy() is then set.
  // Without a lock file, true at once and nothing is held.
  bool Take(DicLockMode mode);
  bool held() const { return mode_ != DicLockMode::kNone; }
  DicLockMode mode() const { return mode_; }
  bool busy() const { return busy_; }
  const std::string& path() const { return path_; }

  // A segment as it was seen under the lock (PlanFilledShMem): what the
  // getter attaches by while the lock stays as it is. Any Take that changes
  // the lock forgets them.
  struct Seen {
    int key;
    int id;
    std::size_t size;
  };
  void Note(const Seen& seen);
  const Seen* Noted(int key) const;
  void ForgetNoted() { seen_count_ = 0; }

 private:
  std::string path_;
  UniqueFd fd_;
  DicLockMode mode_ = DicLockMode::kNone;
  bool busy_ = false;
  std::array<Seen, kDicShmSegments> seen_{};
  std::size_t seen_count_ = 0;
};

// How this process holds the dictionaries' lock now: the segment getter
// creates and removes segments only when it is not held shared.
DicLockMode DicShmLockHeld();
// The lock this process holds now, nullptr when none.
DicShmLock* DicShmLockHolder();

// The one line that says another process held the lock at path too long.
std::string DicShmLockBusyText(const std::string& path);

// The lock file a load of this process last gave up waiting for, empty when
// none did since ForgetDicShmLockBusy.
const std::string& DicShmLockBusyPath();
void ForgetDicShmLockBusy();

#endif  // TARVINO_IDX_DICSHMLOCK_H_

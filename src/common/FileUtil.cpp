/*
 * Opens, reads, writes, lists and locks files through POSIX calls and zlib. Opens go through
 * OpenRetrying, and a UniqueFd closes the descriptor on early returns until release hands it on.
 * The readers accept regular files only, checked in OpenRegular. The lock functions return the
 * locked descriptor: the caller keeps it open while it needs the lock, then passes it to
 * ReleaseLockFile if it came from a GetLockFile function, or to UnLock if it came from a read or
 * write lock. Directory walks share one static list, so two must not run at the same time.
 */
#include "common/FileUtil.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <ftw.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <memory>

#include "common/UniqueFd.h"
#include "common/tarvino_lock.h"

namespace {

// Never world-writable, whatever the file mode mask.
constexpr mode_t kCreateMode = 0644;
// Descriptors the walks may hold open at once.
constexpr int kWalkDescriptors = 32;

// A path of exactly kMaxLockPath bytes still passes.
bool LockPathTooLong(const std::string& path) {
  return path.size() > FileUtil::kMaxLockPath;
}

// Repeats an open that a signal interrupted. O_CLOEXEC keeps the descriptor out of programs
// started later with exec; mode matters only together with O_CREAT.
int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0) {
  return OpenRetrying(path.c_str(), flags, mode);
}

// -2 for a file that is not a regular one.
int OpenRegular(const char* path, bool blocking) {
  // O_NONBLOCK makes the open of a named pipe return at once; for a regular
  // file it changes nothing, and a blocking descriptor drops it again.
  UniqueFd fd(OpenRetrying(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
  if (!fd) return -1;
  struct stat st {};
  // Asks the open descriptor, not the path, so the answer holds for the very file that will be
  // read even if the name is replaced meanwhile.
  if (::fstat(fd.get(), &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) return -2;
  if (blocking) {
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
      return -1;
  }
  return fd.release();
}

// Lets a unique_ptr own the gzFile; gzclose also closes the descriptor underneath.
struct GzCloser {
  void operator()(gzFile f) const { gzclose(f); }
};

}  // namespace

int OpenRegularFile(const std::string& path) {
  return OpenRegular(path.c_str(), true);
}

void SayNotRegularFile(const std::string& path) {
  std::cerr << path << " is not a regular file; it was not read" << std::endl;
}

int OpenRegularFileSaying(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd == -2) SayNotRegularFile(path);
  return fd;
}

// Unlike the std::string overload, this one leaves O_NONBLOCK set on the descriptor, so the
// argument's type decides the mode. A string literal selects this overload.
int OpenRegularFileSaying(const char* path) {
  const int fd = OpenRegular(path, false);
  if (fd == -2) SayNotRegularFile(path);
  return fd;
}

// Returns 0, -1, or -2 for something other than a regular file. The text is emptied first, so a
// failure never leaves the caller with old or partial content.
int ReadRegularFile(const std::string& path, std::string& text) {
  text.clear();
  const int opened = OpenRegularFileSaying(path);
  if (opened < 0) return opened;
  UniqueFd fd(opened);
  char buf[65536];
  // A read may return fewer bytes than asked for, so only 0 means the end; an interrupted read is
  // simply repeated.
  for (;;) {
    ssize_t n = read(fd.get(), buf, sizeof buf);
    if (n > 0) {
      text.append(buf, static_cast<size_t>(n));
    } else if (n == 0) {
      return 0;
    } else if (errno != EINTR) {
      text.clear();
      return -1;
    }
  }
}

// ftw passes no user pointer to its callback, so the callbacks can hand over their paths only
// through a static member.
std::vector<std::string> FileUtil::ms_filenameContainer;

// Returning 0 keeps the walk going; any other value would end it at this entry.
int FileUtil::getFilenames(const char* path, const struct stat*, int flag) {
  if (flag == FTW_F) ms_filenameContainer.emplace_back(path);
  return 0;
}

// The walk reports its starting directory too, so the list includes that directory itself, not
// just those below it.
int FileUtil::getDirnames(const char* path, const struct stat*, int flag) {
  if (flag == FTW_D) ms_filenameContainer.emplace_back(path);
  return 0;
}

int FileUtil::Walk(const std::string& dir, WalkCallback keep,
                   std::vector<std::string>& list) {
  list.clear();
  ms_filenameContainer.clear();
  ftw(dir.c_str(), keep, kWalkDescriptors);  // a missing directory lists nothing
  list = ms_filenameContainer;
  return 0;
}

int FileUtil::GetFileList(const std::string& dir, std::vector<std::string>& list) {
  return Walk(dir, getFilenames, list);
}

int FileUtil::GetDirList(const std::string& dir, std::vector<std::string>& list) {
  return Walk(dir, getDirnames, list);
}

int FileUtil::SplitPathAndPattern(const std::string& full, std::string& dir,
                                  std::string& pattern) {
  size_t slash = full.rfind('/');
  if (slash == std::string::npos) {
    dir.assign(1, '.');  // not = ".": GCC 12 warns falsely on that form
    pattern = full;
  } else {
    dir = full.substr(0, slash);
    pattern = full.substr(slash + 1);
  }
  return 0;
}

bool FileUtil::less_compare(const std::string& a, const std::string& b) { return a < b; }

// Returns 0 when there are no files under the directory and 1 otherwise, even if none matched, so
// callers must look at the list itself.
int FileUtil::ExpandPathFile(const std::string& full, std::vector<std::string>& list) {
  list.clear();
  std::string dir, pattern;
  SplitPathAndPattern(full, dir, pattern);
  std::vector<std::string> files;
  GetFileList(dir, files);
  if (files.empty()) return 0;
  for (const auto& path : files) {
    // The walk names every file dir + "/" + its relative path.
    if (path.size() <= dir.size() + 1) continue;
    if (fnmatch(pattern.c_str(), path.c_str() + dir.size() + 1, 0) == 0)
      list.push_back(path);
  }
  // The walk follows the directory's own order, which is not fixed; sorting makes the result
  // repeatable.
  std::sort(list.begin(), list.end(), less_compare);
  return 1;
}

// stat follows symbolic links, so a dangling link counts as absent, as does a path that may not be
// searched. A directory counts as existing.
bool FileUtil::IsExist(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// gzread passes data without a gzip header through unchanged, so this reads both compressed and
// plain files.
int FileUtil::ReadFile(const std::string& path, std::string& text) {
  text.clear();
  UniqueFd fd(OpenRegularFileSaying(path));
  if (!fd) return -1;
  std::unique_ptr<gzFile_s, GzCloser> in(gzdopen(fd.get(), "rb"));
  if (!in) return -1;
  // Must come after gzdopen has succeeded: until then fd still has to close the descriptor, and
  // from here on two owners would close it twice.
  fd.release();  // gzclose closes it
  char buf[65536];
  int n;
  while ((n = gzread(in.get(), buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  int err = Z_OK;
  gzerror(in.get(), &err);
  if (n < 0 || err != Z_OK) {
    // Damaged or cut-off compressed data (zlib reports a missing end only
    // through gzerror): what was read is not the file.
    text.clear();
    return -1;
  }
  return 0;
}

// Takes the bytes as they are, without unpacking, and folds the -2 of ReadRegularFile into -1.
int FileUtil::ReadFile2(const std::string& path, std::string& text) {
  return ReadRegularFile(path, text) == 0 ? 0 : -1;
}

// The caller's flag decides between replacing and appending. An empty text still creates the file,
// or empties it with O_TRUNC. After a failure, the part already written stays in the file.
int FileUtil::WriteWhole(const std::string& path, int open_flags, const std::string& text) {
  UniqueFd fd(OpenRetrying(path, O_WRONLY | O_CREAT | open_flags, kCreateMode));
  if (!fd) return -1;
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = write(fd.get(), p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // write may take only part: if 4096 of 10000 bytes are accepted, the next round starts at byte
    // 4096 with 5904 left.
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

int FileUtil::WriteFile(const std::string& path, const std::string& text) {
  return WriteWhole(path, O_TRUNC, text);
}

int FileUtil::AppendFile(const std::string& path, const std::string& text) {
  return WriteWhole(path, O_APPEND, text);
}

// Without O_TRUNC or O_EXCL an existing file keeps its content and counts as success.
int FileUtil::CreateFile(const std::string& path) {
  UniqueFd fd(OpenRetrying(path, O_RDONLY | O_CREAT, kCreateMode));
  return fd ? 0 : -1;
}

// Tries once and gives -1 if another process holds the lock. The file must already exist, and
// lockf needs a writable descriptor, hence O_RDWR. The length 0 covers the file from its start
// through any later growth.
int FileUtil::GetLockFile(const std::string& path) {
  if (LockPathTooLong(path)) return -1;
  UniqueFd fd(OpenRetrying(path, O_RDWR));
  if (!fd || lockf(fd.get(), F_TLOCK, 0) != 0) return -1;
  return fd.release();
}

int FileUtil::GetLockFileUntilSuccess(const std::string& path) {
  if (LockPathTooLong(path)) return -1;
  UniqueFd fd(OpenRetrying(path, O_RDWR));
  if (!fd) return -1;
  while (lockf(fd.get(), F_TLOCK, 0) != 0) {
    // Only a lock held elsewhere is worth waiting out; any other error
    // would never clear.
    if (errno != EACCES && errno != EAGAIN && errno != EINTR) return -1;
    // Waits a millisecond between attempts, so a long wait does not keep a processor busy. There
    // is no time limit.
    usleep(1000);
  }
  return fd.release();
}

// If unlocking fails, the descriptor stays open and still belongs to the caller, unlike in UnLock.
int FileUtil::ReleaseLockFile(int fd) {
  if (lockf(fd, F_ULOCK, 0) != 0) return -1;
  close(fd);
  return 0;
}

int FileUtil::WholeFileLock(const std::string& path, int open_flags, bool exclusive) {
  if (LockPathTooLong(path)) return -1;
  UniqueFd fd(OpenRetrying(path, open_flags));
  if (!fd) return -1;
  // Start 0 and length 0 stand for the whole file, as in POSIX record locks; UnLock must name the
  // same range.
  int rc = exclusive ? tarvino_writew_lock(fd.get(), 0, SEEK_SET, 0)
                     : tarvino_readw_lock(fd.get(), 0, SEEK_SET, 0);
  return rc == 0 ? fd.release() : -1;
}

int FileUtil::GetReadLockUntilSuccess(const std::string& path) {
  return WholeFileLock(path, O_RDONLY, false);
}

int FileUtil::GetWriteLockUntilSuccess(const std::string& path) {
  return WholeFileLock(path, O_RDWR, true);
}

int FileUtil::UnLock(int fd) {
  // Takes ownership, so the descriptor is closed after the unlock whether that worked or not; the
  // caller must not use or close it again.
  UniqueFd owned(fd);
  return tarvino_un_lock(owned.get(), 0, SEEK_SET, 0) == 0 ? 0 : -1;
}

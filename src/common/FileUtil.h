// FileUtil: file chores — recursive file and directory lists, expansion of a
// path pattern, whole-file reads and writes, lockf lock files and blocking
// whole-file fcntl locks. Failures come back as -1 (the lists: 0); nothing
// is printed. The lists share one process-wide container, so they are not
// reentrant: call them from one thread. Files are created mode 0644.
#ifndef TARVINO_COMMON_FILEUTIL_H_
#define TARVINO_COMMON_FILEUTIL_H_

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <vector>

// Opens an existing file for reading, but only a regular file and without
// ever waiting: a named pipe is refused instead of holding the caller until
// some writer opens it, a device such as /dev/zero instead of being read
// for ever. Every file the programs read by name comes through here. The
// descriptor (blocking reads, close-on-exec); -1 when the file cannot be
// opened (errno says why); -2 when it is not a regular file.
int OpenRegularFile(const std::string& path);
// The one line, on standard error, that names a file refused for not being
// a regular file.
void SayNotRegularFile(const std::string& path);
// OpenRegularFile, saying so when the file is not a regular one.
int OpenRegularFileSaying(const std::string& path);
// The same for a program that opens many files by name: no string is made of
// the path, and the descriptor keeps O_NONBLOCK, which changes nothing for a
// regular file's reads, instead of paying two fcntl calls to drop it.
int OpenRegularFileSaying(const char* path);
// The whole of a regular file, bytes unchanged: 0; -1 when it cannot be
// opened or read; -2 when it is not a regular file (said on standard error).
int ReadRegularFile(const std::string& path, std::string& text);

class FileUtil {
 public:
  // Lock paths are limited to this many bytes; a longer one is refused.
  static constexpr size_t kMaxLockPath = 1023;

  FileUtil() = default;

  // Every non-directory entry below `dir`, at any depth, in walk order, as
  // dir + "/" + relative name. Returns 0, also when `dir` does not exist.
  int GetFileList(const std::string& dir, std::vector<std::string>& list);
  // Every directory below `dir`, `dir` included. Returns 0.
  int GetDirList(const std::string& dir, std::vector<std::string>& list);
  static int getFilenames(const char* path, const struct stat* st, int flag);
  static int getDirnames(const char* path, const struct stat* st, int flag);

  // Directory is the text before the last "/" ("." without one), pattern
  // the text after it. Returns 0.
  int SplitPathAndPattern(const std::string& full, std::string& dir,
                          std::string& pattern);
  // The files below the pattern's directory whose path relative to it
  // matches (fnmatch, no flags: "*" crosses "/"), sorted. 0 when the
  // directory holds no file at all, else 1 (also when nothing matched).
  int ExpandPathFile(const std::string& full, std::vector<std::string>& list);
  static bool less_compare(const std::string& a, const std::string& b);
  bool IsExist(const std::string& path);

  // Whole file, decompressed when it is gzip; plain files read unchanged.
  // -1 when it cannot be opened, is not a regular file or its compressed
  // data is damaged (the text is then empty).
  int ReadFile(const std::string& path, std::string& text);
  // Whole file, bytes unchanged; -1 when it cannot be opened or read, or is
  // not a regular file.
  int ReadFile2(const std::string& path, std::string& text);
  // Create or truncate (append: create when missing) and write every byte;
  // -1 when it cannot be opened or written.
  int WriteFile(const std::string& path, const std::string& text);
  int AppendFile(const std::string& path, const std::string& text);
  // An empty file when the path does not exist yet; -1 when it cannot be had.
  int CreateFile(const std::string& path);

  // lockf on an existing file, opened read-write. The descriptor is the
  // handle; -1 when it cannot be opened or another process holds the lock.
  int GetLockFile(const std::string& path);
  // Polls every millisecond while another process holds the lock.
  int GetLockFileUntilSuccess(const std::string& path);
  // Unlocks and closes; -1 (descriptor still open) when unlocking fails.
  int ReleaseLockFile(int fd);

  // Waits for a shared (read) or exclusive (write) lock over the whole file;
  // the descriptor, or -1 when the file cannot be opened or locked.
  int GetReadLockUntilSuccess(const std::string& path);
  int GetWriteLockUntilSuccess(const std::string& path);
  // Releases the whole-file lock and closes the descriptor in every case;
  // 0, or -1 when the release failed.
  int UnLock(int fd);

  static std::vector<std::string> ms_filenameContainer;

 private:
  using WalkCallback = int (*)(const char*, const struct stat*, int);
  int Walk(const std::string& dir, WalkCallback keep, std::vector<std::string>& list);
  int WholeFileLock(const std::string& path, int open_flags, bool exclusive);
  int WriteWhole(const std::string& path, int open_flags, const std::string& text);
};

#endif  // TARVINO_COMMON_FILEUTIL_H_

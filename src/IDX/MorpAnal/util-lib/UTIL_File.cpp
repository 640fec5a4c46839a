/*
 * Turns the numeric mode codes into stdio calls, and goes to the descriptor itself for the
 * regular-file check, the length and positioned reads. Opening yields the FILE that the read, seek
 * and length calls work on until it is closed. Reading a line trims it in place; reading a whole
 * file first asks for its length to see that it fits the buffer.
 */
#include "IDX/MorpAnal/util-lib/UTIL_File.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/FileUtil.h"
#include "common/UniqueFd.h"

int UTIL_FileOpen(const char* name, int open_mode, int fail_mode,
                  int file_mode, std::FILE** fp) {
  std::string mode;
  switch (open_mode) {
    case UTIL_READ: mode = "r"; break;
    case UTIL_WRITE: mode = "w"; break;
    case UTIL_APPEND: mode = "a"; break;
    // An unknown mode stays empty, so neither branch below opens anything and the result is 0.
    default: break;
  }
  // glibc has no "t"; text and bytes are the same there, so only "b" is kept.
  if (file_mode == UTIL_BINARY && !mode.empty()) mode += 'b';
  *fp = nullptr;
  if (open_mode == UTIL_READ) {
    // Dictionaries are read by every request process: a named pipe or a
    // device in a dictionary's place must be refused, not waited on or read
    // without end.
    UniqueFd fd(OpenRegularFileSaying(name));
    if (fd) *fp = ::fdopen(fd.get(), mode.c_str());
    // fdopen takes over the descriptor only on success; until then fd still owns it and closes it
    // on return.
    if (*fp != nullptr) fd.release();
  } else if (!mode.empty()) {
    *fp = std::fopen(name, mode.c_str());
  }
  (void)fail_mode;  // either way the caller hears of it
  return *fp != nullptr ? 1 : 0;
}

void UTIL_FileClose(std::FILE* fp) {
  if (fp != nullptr) std::fclose(fp);
}

long UTIL_FileLength(std::FILE* fp) {
  // One fstat, no seeks: the position stays as it is.
  struct stat st {};
  if (::fstat(::fileno(fp), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long>(st.st_size);
}

long UTIL_FileReadAt(std::FILE* fp, unsigned long offset, void* buf,
                     std::size_t size) {
  auto* at = static_cast<unsigned char*>(buf);
  std::size_t done = 0;
  while (done < size) {
    // A short read moves both the target and the file offset on by done, so the next turn asks
    // only for the remainder.
    ssize_t n = ::pread(::fileno(fp), at + done, size - done,
                        static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

int UTIL_FileRead(std::FILE* fp, void* buf, int read_mode, std::size_t size) {
  switch (read_mode) {
    case UTIL_READ_ITEM:
      // fread returns 0 for a size of 0, so that case is answered as success beforehand.
      return size == 0 || std::fread(buf, size, 1, fp) == 1 ? 1 : 0;
    case UTIL_READ_LINE: {
      if (size < 2) return 0;
      char* line = static_cast<char*>(buf);
      int cap = size > 0x7fffffff ? 0x7fffffff : static_cast<int>(size);
      if (std::fgets(line, cap, fp) == nullptr) return 0;
      UTIL_CleanStr(line);
      return static_cast<int>(std::strlen(line));
    }
    case UTIL_READ_ALL: {
      long length = UTIL_FileLength(fp);
      if (length < 0 || static_cast<unsigned long>(length) > size) return 0;
      std::rewind(fp);
      std::size_t got = std::fread(buf, 1, static_cast<std::size_t>(length), fp);
      std::rewind(fp);
      return got == static_cast<std::size_t>(length) ? 1 : 0;
    }
    default:
      return -1;
  }
}

int UTIL_FileSeek(std::FILE* fp, long offset, int origin) {
  int whence = SEEK_SET;
  if (origin == UTIL_SEEK_END) whence = SEEK_END;
  if (origin == UTIL_SEEK_CUR) whence = SEEK_CUR;
  return std::fseek(fp, offset, whence) == 0 ? 1 : 0;
}

void UTIL_CleanStr(char* s) {
  std::size_t len = std::strlen(s);
  std::size_t begin = 0;
  while (begin < len && s[begin] == ' ') ++begin;
  std::size_t end = len;
  // For two blanks and a newline, begin is 2 and end goes from 3 to 2, which leaves the empty
  // string.
  while (end > begin &&
         (s[end - 1] == ' ' || s[end - 1] == '\r' || s[end - 1] == '\n'))
    --end;
  // The areas overlap when leading blanks are dropped, so memcpy would not do.
  std::memmove(s, s + begin, end - begin);
  s[end - begin] = '\0';
}

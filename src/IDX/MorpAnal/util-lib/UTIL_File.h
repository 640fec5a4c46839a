// UTIL_ file helpers of the dictionary code: open, read, seek and close a
// stdio file selected by numeric mode codes. Every failure is returned; none
// ends the process. Not thread-safe only in
// the sense of stdio: one FILE per caller.
#ifndef TARVINO_IDX_UTIL_FILE_H_
#define TARVINO_IDX_UTIL_FILE_H_

#include <cstddef>
#include <cstdio>

enum UTIL_MODE {
  UTIL_READ = 101,
  UTIL_WRITE = 102,
  UTIL_APPEND = 103,
  UTIL_TEXT = 105,
  UTIL_BINARY = 106,
  UTIL_REPORT_ON_FAIL = 201,  // memory: write the allocation message
  UTIL_RETURN_ON_FAIL = 202,
  UTIL_READ_LINE = 301,
  UTIL_READ_ALL = 302,
  UTIL_READ_ITEM = 303,
  UTIL_SEEK_SET = 401,
  UTIL_SEEK_END = 402,
  UTIL_SEEK_CUR = 403,
};

// 1 on success; 0 when the file cannot be opened (or the open mode is
// unknown), whatever fail_mode says. A file opened to read must be a regular
// one: anything else is refused at once with a line naming it.
int UTIL_FileOpen(const char* name, int open_mode, int fail_mode,
                  int file_mode, std::FILE** fp);
void UTIL_FileClose(std::FILE* fp);

// UTIL_READ_ITEM: 1 when size bytes were read, else 0. UTIL_READ_LINE: the
// cleaned line's length (at most size - 1 bytes), 0 at the end of the file.
// UTIL_READ_ALL: 1 when the whole file (at most size bytes) was read, then
// rewinds. Any other mode: -1.
int UTIL_FileRead(std::FILE* fp, void* buf, int read_mode, std::size_t size);
// Reads size bytes from offset on: the number read, fewer only where the
// file ends, or -1 on an error. Reads the descriptor directly, one system
// call for the whole range where the kernel allows, and leaves the stream's
// position and buffer alone: do not mix it with buffered reads of the same
// stream.
long UTIL_FileReadAt(std::FILE* fp, unsigned long offset, void* buf,
                     std::size_t size);
// 1 on success, 0 when the position could not be set.
int UTIL_FileSeek(std::FILE* fp, long offset, int origin);
// Length of an open regular file in bytes, as the file system has it (a
// stream being written must be flushed first); -1 when unknown.
long UTIL_FileLength(std::FILE* fp);

// Strips blanks at the start and blanks, CR and LF at the end, in place.
void UTIL_CleanStr(char* s);

#endif  // TARVINO_IDX_UTIL_FILE_H_

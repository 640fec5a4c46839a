/*
 * Appends text entries to a log file that several processes share. An entry is built whole in
 * memory, then the lock file is locked, a grown log is rotated, the log is opened, written and
 * closed, and the lock is let go. The open log's descriptor sits in a file-level variable between
 * taking and releasing the lock, so each successful take needs its matching release. The lock
 * belongs to the process and does not keep its threads apart. The file names must be set, as
 * logging_open does, before a first entry.
 */
#include "dserver/ServerLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "common/EndProcess.h"
#include "dserver/RunFile.h"
#include "dserver/ServerConfig.h"

int log_flag = 0;
int u_log_flag = 0;

namespace {

// Compared before an entry is added, so a log of exactly this size still grows, and one entry can
// carry it past the bound.
constexpr off_t kRotateAbove = 104857600;  // 100 MiB
constexpr int kRotatedCopies = 10;
// A request is logged up to this many bytes, then its length: a few
// requests of tens of megabytes would otherwise rotate every entry away.
constexpr std::size_t kLoggedRequestBytes = 64 * 1024;

std::string s_log_file_name;
std::string s_u_log_file_name;
std::string s_lock_file_name;
int logfp = -1;    // the request log, open only while the lock is held
int u_logfp = -1;  // the management log, likewise

std::string TimeLine() {
  std::time_t now = std::time(nullptr);
  char buffer[64];
  // ctime_r's own text: weekday, month, day, time, year and a newline.
  if (::ctime_r(&now, buffer) == nullptr) return "\n";
  return buffer;
}

// Suffix(0) is empty and names the live log; 3 gives ".03" and 10 gives ".10".
std::string Suffix(int k) {
  if (k == 0) return "";
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, ".%02d", k);
  return buffer;
}

// Takes no lock itself: the caller must hold it while other processes may be logging.
int Rotate(const std::string& name) {
  // Goes from the oldest copy down, so each name is vacated before the next file moves in: ".09"
  // replaces ".10", and at last the live log becomes ".01". Counting upwards would overwrite each
  // copy with the newer one.
  for (int k = kRotatedCopies; k >= 1; --k) {
    std::string from = name + Suffix(k - 1);
    if (::access(from.c_str(), F_OK) == 0) {
      std::rename(from.c_str(), (name + Suffix(k)).c_str());
    }
  }
  return 1;
}

// Takes the lock, rotates a grown log and opens it for appending; the
// descriptor of the lock file, or -1.
int LockAndOpen(const std::string& name, int& stream, bool pauseBetweenTries,
                const char* openFailure) {
  // Opened for writing because lockf demands it, even though nothing is written to the lock file.
  int fd = OpenRunFile(s_lock_file_name, O_RDWR);
  if (fd < 0) {
    std::cout << "file open failed...." << std::endl;
    EndProcess(0);
  }
  // A signal may interrupt the wait; any other failure would fail again.
  while (::lockf(fd, F_LOCK, 0) != 0) {
    if (errno != EINTR) {
      std::cout << "file lock failed...." << std::endl;
      ::close(fd);
      return -1;
    }
    // Reached only after an interrupted wait; without the pause the lock is asked for again at
    // once.
    if (pauseBetweenTries) ::sleep(1);
  }
  struct stat st {};
  // The size is read under the lock: measured earlier, two processes could both see the old size
  // and rotate twice.
  if (::stat(name.c_str(), &st) != 0) {
    // A log deleted under a running server is simply started again.
    if (errno != ENOENT) {
      std::cout << "ERROR in stat()" << std::endl;
      ::lockf(fd, F_ULOCK, 0);
      ::close(fd);
      return -1;
    }
    st.st_size = 0;
  }
  // Rotation comes before the open, as a descriptor opened first would follow the renamed file and
  // the entry would land in ".01".
  if (st.st_size > kRotateAbove) Rotate(name);
  stream = OpenRunFile(name, O_WRONLY | O_APPEND);
  if (stream < 0) {
    std::cout << openFailure << std::endl;
    ::lockf(fd, F_ULOCK, 0);
    ::close(fd);
    return -1;
  }
  return fd;
}

// Closes the log before unlocking, so the next holder may rotate it with no writer left on it.
int Release(int fd, int& stream) {
  if (stream >= 0) ::close(stream);
  stream = -1;
  if (::lockf(fd, F_ULOCK, 0) != 0) {
    std::cout << "file lock release failed...." << std::endl;
  }
  ::close(fd);
  return 0;
}

// Continues after a short write or an interrupting signal; on any other failure the rest of the
// text is dropped without a message.
void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// One entry: the time is taken before the lock is waited for.
void Append(const std::string& head, const std::string& tail) {
  if (log_flag != 1) return;
  // A busy entry for process 42 reads "[Child-Pid] : 42", the time line, "Busy" and a blank line.
  std::string entry = head + TimeLine() + tail;
  int fd = get_lock_for_log();
  if (fd < 1) {
    std::cout << "ERROR in logging...." << std::endl;
    return;
  }
  WriteAll(logfp, entry);
  release_lock_for_log(fd);
}

// A text of exactly 65536 bytes is logged whole; one of 70000 keeps its first 65536 and a note
// giving both numbers.
std::string LoggedRequest(const std::string& text) {
  if (text.size() <= kLoggedRequestBytes) return text;
  return text.substr(0, kLoggedRequestBytes) + "\n[request of " +
         std::to_string(text.size()) + " bytes, the first " +
         std::to_string(kLoggedRequestBytes) + " logged]";
}

std::string ChildHead(pid_t pid) {
  return "[Child-Pid] : " + std::to_string(static_cast<long>(pid)) + "\n";
}

int CreateOrSay(const std::string& path, const char* what) {
  if (create_file(path) == 0) return 0;
  std::cout << "ERROR : can't create " << what << "[" << path << "]"
            << std::endl;
  return -1;
}

}  // namespace

const std::string& log_file_name() { return s_log_file_name; }
const std::string& u_log_file_name() { return s_u_log_file_name; }
const std::string& lock_file_name() { return s_lock_file_name; }

// The directory is joined as it stands, so it must end in "/". Returns 1, not 0, on success.
int set_file_names(const std::string& directory) {
  s_log_file_name = directory + "tarvinod.log";
  s_u_log_file_name = directory + "u_tarvinod.log";
  s_lock_file_name = directory + "_tarvinod_lock.sys";
  return 1;
}

// An existing file is left untouched, so a restart keeps the earlier log.
int create_file(const std::string& path) {
  if (::access(path.c_str(), F_OK) == 0) return 0;
  int fd = OpenRunFile(path, O_RDWR);
  if (fd < 0) return -1;
  ::close(fd);
  return 0;
}

// A logFlag of 2 creates the files, yet the writers stay silent because they test log_flag for 1.
// With both flags 0 the names stay unset.
int logging_open(int logFlag, int uLogFlag) {
  if (logFlag == 1 || logFlag == 2) {
    set_file_names(config.LOG_PATH);
    if (CreateOrSay(s_log_file_name, "log file") != 0) return -1;
    if (CreateOrSay(s_lock_file_name, "lock file") != 0) return -1;
  }
  if (uLogFlag != 0) {
    set_file_names(config.LOG_PATH);
    if (CreateOrSay(s_u_log_file_name, "u_log file") != 0) return -1;
    if (CreateOrSay(s_lock_file_name, "lock file") != 0) return -1;
  }
  return 0;
}

int get_lock_for_log() {
  return LockAndOpen(s_log_file_name, logfp, false,
                     "[ERROR] Log File open fail.. ");
}

int release_lock_for_log(int fd) { return Release(fd, logfp); }

// Shares its lock file with the request log. Releasing either lock gives up the process's hold on
// both, so the two must not be nested.
int get_lock_for_u_log() {
  return LockAndOpen(s_u_log_file_name, u_logfp, true,
                     "[ERROR] Management Log File open fail.. ");
}

int release_lock_for_u_log(int fd) { return Release(fd, u_logfp); }

int rename_log_files() { return Rotate(s_log_file_name); }
int rename_u_log_files() { return Rotate(s_u_log_file_name); }

namespace {

std::string StartText(pid_t pid) {
  return "Child's pid : " + std::to_string(pid) + " - Start OK!!\n";
}

// Writes entries (empty for none) and then the indata entry of text under
// one lock, with the indata's console lines around it.
void WriteIndata(const std::string& entries, pid_t pid,
                 const std::string& text) {
  if (log_flag != 1) return;
  std::string logged = LoggedRequest(text);
  std::string trace = logged + " flag : " + std::to_string(log_flag);
  std::string entry = entries + ChildHead(pid) + TimeLine() + logged + "\n\n";
  // The console lines mark progress: "log1" without "log2" means the process is still waiting for
  // the lock or writing, or failed to get the log.
  std::cout << "log1 : " << trace << std::endl;
  int fd = get_lock_for_log();
  if (fd < 1) {
    std::cout << "logfp : NULL" << std::endl;
    std::cout << "ERROR in logging...." << std::endl;
    return;
  }
  WriteAll(logfp, entry);
  std::cout << "log2 : " << trace << std::endl;
  release_lock_for_log(fd);
  std::cout << "log3 : " << trace << std::endl;
}

}  // namespace

void child_log_write_start() {
  Append("", StartText(::getpid()));
}

void child_log_write_indata(pid_t pid, const std::string& text) {
  WriteIndata("", pid, text);
}

void child_log_write_received(pid_t pid, const std::string& text) {
  // Tested here too, so that no time or start text is built when logging is off.
  if (log_flag != 1) return;
  WriteIndata(TimeLine() + StartText(pid), pid, text);
}

void child_log_write_refused(pid_t pid, const std::string& why) {
  Append(ChildHead(pid), "Message refused: " + why + "\n\n");
}

void child_log_write_error(pid_t pid) {
  Append(ChildHead(pid), "Receive Message Error..\n\n");
}

void child_log_write_unserved(pid_t pid, const std::string& why) {
  Append(ChildHead(pid), why + "\n\n");
}

void child_log_write_busy(pid_t pid) { Append(ChildHead(pid), "Busy\n\n"); }

void log_write_start() {
  Append("",
         "Server Ready !! :\n"
         "---------------------------------------------\n\n");
}

void debug_message(const std::string& /*text*/) {}

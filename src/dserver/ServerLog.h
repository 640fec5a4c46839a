// The request log of dtarvinod (-L): tarvinod.log, the management log
// u_tarvinod.log (created, never written) and the lock file
// _tarvinod_lock.sys in LOG_PATH. Every entry is appended under a lockf lock
// on the lock file, so entries of concurrent request processes never mix;
// a log past 100 MiB is rotated to ".01" ... ".10" first. Writers do nothing
// unless log_flag is 1. Names are set in the parent and inherited by fork.
#ifndef TARVINO_DSERVER_SERVERLOG_H_
#define TARVINO_DSERVER_SERVERLOG_H_

#include <sys/types.h>

#include <string>

extern int log_flag;    // 1 with -L
extern int u_log_flag;  // 1 with -L

// Creates the log and lock files. 0, or -1 after its "ERROR : can't create"
// line (the server then exits 1).
int logging_open(int logFlag, int uLogFlag);
int set_file_names(const std::string& directory);
int create_file(const std::string& path);

// The lock file's descriptor with the lock held, or -1. A lock file that
// cannot be opened ends the process with status 0.
int get_lock_for_log();
int release_lock_for_log(int fd);
int get_lock_for_u_log();
int release_lock_for_u_log(int fd);
int rename_log_files();
int rename_u_log_files();

void child_log_write_start();
// Logs at most the first 64 KiB of the text, then a line with its length.
void child_log_write_indata(pid_t pid, const std::string& text);
// A request refused before parsing (it passed a limit of MessageBounds.h).
void child_log_write_refused(pid_t pid, const std::string& why);
// child_log_write_start and child_log_write_indata together, under one lock.
void child_log_write_received(pid_t pid, const std::string& text);
void child_log_write_error(pid_t pid);
// A request answered with an error before it was served: one line, why.
void child_log_write_unserved(pid_t pid, const std::string& why);
void child_log_write_busy(pid_t pid);
void log_write_start();
void debug_message(const std::string& text);

// Start-up checks of a database directory; no program calls them.
int checkVersionFile(const std::string& directory);
int check_db_ok();

// The three names, for tests and tools.
const std::string& log_file_name();
const std::string& u_log_file_name();
const std::string& lock_file_name();

#endif  // TARVINO_DSERVER_SERVERLOG_H_

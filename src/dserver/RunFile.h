// OpenRunFile: opens one of the server's run files (pid file, lock files,
// logs, revoke.tmp), creating it with mode 0644 whatever the file mode mask,
// so operators and tools can always read them. The descriptor, or -1 with
// errno set. Safe after fork and from concurrent processes.
#ifndef TARVINO_DSERVER_RUNFILE_H_
#define TARVINO_DSERVER_RUNFILE_H_

#include <string>

// `flags` are open(2) access flags (O_RDWR, O_WRONLY | O_APPEND, ...);
// O_CREAT is added here. O_TRUNC is honoured.
int OpenRunFile(const std::string& path, int flags);

#endif  // TARVINO_DSERVER_RUNFILE_H_

/*
 * Starts a program by fork and exec, reads its standard output through a pipe until end of file,
 * then reaps it and reads its standard error from a memory file. If the pipe or the fork fails,
 * the result keeps its defaults, with exit status -1. A program that cannot be executed shows up
 * as status 127.
 */
#include "support/RunProgram.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "common/UniqueFd.h"

ProgramResult RunProgram(const std::string& program,
                         const std::vector<std::string>& args) {
  ProgramResult result;
  int fds[2];
  // Close-on-exec keeps the original descriptors out of the new program; the dup2 copies do not
  // inherit the flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) return result;
  UniqueFd read_end(fds[0]);
  UniqueFd write_end(fds[1]);
  // Standard error goes to a file in memory: read after the child ends, it
  // can never fill a pipe nobody is reading.
  UniqueFd err_file(::memfd_create("stderr", MFD_CLOEXEC));

  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer into words, which must not change before the exec.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) return result;
  if (pid == 0) {
    ::dup2(write_end.get(), STDOUT_FILENO);
    if (err_file) ::dup2(err_file.get(), STDERR_FILENO);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  // While the parent holds a write end, the read loop never sees end of file.
  write_end = UniqueFd();

  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(read_end.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    result.out.append(buffer, static_cast<std::size_t>(got));
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  // The child's copy shares this file offset, which its writes have moved forward, so it is
  // rewound first.
  if (err_file && ::lseek(err_file.get(), 0, SEEK_SET) == 0) {
    for (;;) {
      const ssize_t got = ::read(err_file.get(), buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      result.err.append(buffer, static_cast<std::size_t>(got));
    }
  }
  return result;
}

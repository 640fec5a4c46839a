/*
 * Runs member_server.py as a child process, with a temporary directory for its fixture and request
 * log. The fixture is written before the fork because the script receives its path as an argument.
 * The constructor returns only once the child has reported its port through a pipe, so a client
 * can connect at once. Later calls work through the two files alone.
 */
#include "support/MemberStandIn.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/UniqueFd.h"

namespace {

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "member stand-in: %s: %s\n", what.c_str(),
               std::strerror(errno));
  std::abort();
}

void WriteFile(const std::string& path, const std::string& text) {
  // Written beside and renamed over, so the stand-in never reads half a file
  // and always sees a new file (its reload test includes the inode).
  std::string tmp = path + ".new";
  {
    // The inner scope closes the stream, and so flushes it, before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) Die("write " + tmp);
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) Die("rename " + path);
}

}  // namespace

MemberStandIn::MemberStandIn(const std::string& fixture_json,
                             const std::string& bind_address, int port) {
  // mkdtemp replaces the X characters in place, so this must be a writable array.
  char tmpl[] = "/tmp/tarvino-member-XXXXXX";
  if (!::mkdtemp(tmpl)) Die("mkdtemp");
  dir_ = tmpl;
  const std::string fixture = dir_ + "/fixture.json";
  const std::string log = dir_ + "/requests.log";
  WriteFile(fixture, fixture_json);

  int fds[2];
  if (::pipe(fds) != 0) Die("pipe");
  UniqueFd read_end(fds[0]), write_end(fds[1]);
  const std::string script = TARVINO_SUPPORT_DIR "/member_server.py";
  const std::string port_text = std::to_string(port);
  pid_ = ::fork();
  if (pid_ < 0) Die("fork");
  if (pid_ == 0) {
    ::dup2(write_end.get(), STDOUT_FILENO);
    // Debian's interpreter first: version-manager shims on PATH can take a
    // second or more to start.
    for (const char* python : {"/usr/bin/python3", "python3"}) {
      ::execlp(python, python, script.c_str(), fixture.c_str(), "--bind",
               bind_address.c_str(), "--port", port_text.c_str(), "--log",
               log.c_str(),
               static_cast<char*>(nullptr));
    }
    // Reached only when both interpreters failed to start, since a successful exec does not
    // return.
    std::perror("exec python3");
    ::_exit(127);
  }
  // While the parent kept its own write end open, a child that died early would not end the pipe,
  // and the loop below would wait out its timeout.
  write_end.reset();

  // The stand-in prints "LISTENING <port>" once it accepts connections.
  std::string line;
  // The line may arrive in pieces, and each piece gets a fresh wait of up to 20 seconds.
  while (line.find('\n') == std::string::npos) {
    pollfd p{read_end.get(), POLLIN, 0};
    if (::poll(&p, 1, 20000) <= 0) Die("no LISTENING line from stand-in");
    char buf[64];
    ssize_t n = ::read(read_end.get(), buf, sizeof buf);
    if (n <= 0) Die("stand-in ended before listening");
    line.append(buf, static_cast<size_t>(n));
  }
  if (std::sscanf(line.c_str(), "LISTENING %d", &port_) != 1)
    Die("unexpected stand-in line: " + line);
}

MemberStandIn::~MemberStandIn() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status;
    // Retried after a signal, so the child is gone before its directory is removed.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void MemberStandIn::SetFixture(const std::string& fixture_json) {
  WriteFile(dir_ + "/fixture.json", fixture_json);
}

std::vector<std::string> MemberStandIn::LogLines() const {
  std::vector<std::string> lines;
  // If the log cannot be opened, the result is an empty list.
  std::ifstream in(dir_ + "/requests.log");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/*
 * Prepares a scratch product root with generated dictionaries and a configuration, runs the server
 * as a child process, and exchanges framed messages with it over loopback. A test builds the
 * files, writes the configuration, starts the server with the returned path, and then sends
 * requests to the port chosen at the beginning. The constructor and the waiting methods both reap
 * the child, and each sets the stored process id to -1 when it does. Readiness is judged from the
 * text the server writes to its output file.
 */
#include "support/ServerHarness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>

#include "support/DicGen.h"
#include "support/Loopback.h"
#include "support/ServerTestFiles.h"
#include "common/Transport.h"

std::string RequestText(const std::string& kind, const std::string& version) {
  return "<Message><Header><Version>" + version +
         "</Version></Header><Body><Process>" + kind +
         "</Process><Object></Object></Body></Message>";
}

// A failed send also gives nullopt, so the caller cannot tell it from a connection closed without
// an answer.
std::optional<std::string> Ask(int port, const std::string& body,
                               const char* fromAddress) {
  UniqueFd fd = ConnectLoopback(port, fromAddress);
  if (Send_Message(body, fd.get()) < 0) return std::nullopt;
  return Receive_Message(fd.get(), false);
}

int FreePort() { return ListenLoopback().port; }

// The kernel file lists the children started by the main thread of the process. If the process is
// gone the file does not open and the result is empty.
std::vector<pid_t> ChildProcesses(pid_t parent) {
  std::ifstream in("/proc/" + std::to_string(parent) + "/task/" +
                   std::to_string(parent) + "/children");
  std::vector<pid_t> pids;
  for (pid_t pid; in >> pid;) pids.push_back(pid);
  return pids;
}

// The port is picked once here, and the configuration and the pid file name both use it. A
// dictionary failure is kept for the test to inspect and does not stop construction.
ServerFiles::ServerFiles() : port_(FreePort()) {
  ::mkdir((dir_ / "db").c_str(), 0755);
  // Every request process loads the analyser's dictionaries.
  dictionary_error_ = GenerateTestKDic(root());
  // A directory without members; tests that need members write their own.
  WriteText((dir_ / "db" / "PLOX.xml").string(), "<PLOX/>\n");
}

std::string ServerFiles::pid_path() const {
  return db() + "/tarvinod" + std::to_string(port_) + ".pid";
}

// Each call overwrites the same server.xml. The arguments are inserted unescaped, so they must
// already be valid XML at their places.
std::string ServerFiles::WriteConfig(const std::string& extra,
                                     const std::string& type,
                                     const std::string& server_attributes) const {
  std::string path = (dir_ / "server.xml").string();
  WriteText(path, "<?xml version=\"1.0\"?>\n<SERVERCONFIG>"
                  "<SERVER TYPE=\"" + type +
                      "\" IP_ADDRESS=\"127.0.0.1\" TARVINO_ROOT=\"" + root() +
                      "\" PORT=\"" + std::to_string(port_) +
                      "\" NO_OF_CHILD=\"4\" " + server_attributes + "/>"
                      "<DATABASE DIRECTORY=\"" + db() +
                      "\" NAME=\"sample\" DESCRIPTION=\"sample database\"/>" +
                      extra + "</SERVERCONFIG>\n");
  return path;
}

// Options go before the configuration path on the command line. The argument array is built before
// the fork, leaving the child only system calls to make with it.
RunningServer::RunningServer(const std::string& program,
                             const std::string& configPath,
                             std::vector<std::string> options,
                             const std::string& ready_line) {
  std::string output = (out_dir_ / "out.txt").string();
  std::vector<std::string> words{program};
  words.insert(words.end(), options.begin(), options.end());
  words.push_back(configPath);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_ = ::fork();
  if (pid_ == 0) {
    int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    // Its own process group, so an interrupt meant for it stays with it.
    ::setpgid(0, 0);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  // A start-up that asks hundreds of members takes long on a loaded
  // machine; one that fails ends the process, which ends the wait too.
  ready_ = WaitFor(
      [&] {
        // The output is looked at before the process state, so a server that printed the line
        // counts as ready even if it ends right after.
        if (Output().find(ready_line) != std::string::npos) return true;
        // Reaping here clears the id, which ends the wait early; the test of pid_ after the wait
        // then turns that outcome into not ready. A failed fork takes the same path, as its id is
        // already negative.
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
        return pid_ < 0;
      },
      5 * kPatience) &&
      pid_ > 0;
}

RunningServer::~RunningServer() {
  if (pid_ > 0 && Interrupt() < 0) {
    // Its request processes too: they share its process group.
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

std::string RunningServer::Output() const {
  return ReadText((out_dir_ / "out.txt").string());
}

int RunningServer::Interrupt(std::chrono::seconds limit, int signo) {
  if (pid_ <= 0) return -1;
  ::kill(pid_, signo);
  return WaitExit(limit);
}

// On a timeout the id is kept, so the wait can be repeated. An exit with status 3 returns 3, while
// a death by signal returns -1, the same value as a timeout.
int RunningServer::WaitExit(std::chrono::seconds limit) {
  if (pid_ <= 0) return -1;
  int status = 0;
  bool ended = WaitFor(
      [&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
  if (!ended) return -1;
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the real dtarvinod for tests and benchmarks: a scratch product root
// and database directory, a configuration on a free port, the program
// started in console mode with its output in a file, and a client that sends
// one framed request (optionally from another loopback address) and returns
// the raw answer text. Not for use from several threads at once, except Ask.
#ifndef TARVINO_TESTS_SUPPORT_SERVERHARNESS_H_
#define TARVINO_TESTS_SUPPORT_SERVERHARNESS_H_

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"

// A request envelope for `kind` with an empty Object.
std::string RequestText(const std::string& kind,
                        const std::string& version = "3.1.30");

// One exchange; nullopt when the server closed without an answer.
std::optional<std::string> Ask(int port, const std::string& body,
                               const char* fromAddress = nullptr);

// A free TCP port on the loopback interface (free when asked).
int FreePort();

// The running children of a process (a server's request processes).
std::vector<pid_t> ChildProcesses(pid_t parent);

// The scratch directories and configuration of one server.
class ServerFiles {
 public:
  ServerFiles();
  // Writes a distributed server's configuration; `extra` goes inside
  // SERVERCONFIG, `server_attributes` (such as short time limits) inside
  // its SERVER element. Returns its path.
  std::string WriteConfig(const std::string& extra = "",
                          const std::string& type = "DTARVINO",
                          const std::string& server_attributes = "") const;
  std::string root() const { return dir_.str(); }
  std::string db() const { return (dir_ / "db").string(); }
  std::string pid_path() const;
  int port() const { return port_; }
  // Empty when the test dictionaries were written.
  const std::string& dictionary_error() const { return dictionary_error_; }

 private:
  TempDir dir_;
  int port_;
  std::string dictionary_error_;
};

// How long a test waits for what must happen eventually. Generous, because
// the suite also runs on two loaded cores and under the sanitizers; a wait
// that holds returns as soon as it holds.
inline constexpr std::chrono::seconds kPatience{60};

// dtarvinod in console mode, serving until interrupted or destroyed.
class RunningServer {
 public:
  // Waits until the output holds `ready_line` (by default the accept loop's
  // first line) or the program ended.
  RunningServer(const std::string& program, const std::string& configPath,
                std::vector<std::string> options = {},
                const std::string& ready_line = "listenfd : ");
  ~RunningServer();
  RunningServer(const RunningServer&) = delete;
  RunningServer& operator=(const RunningServer&) = delete;

  // True once the accept loop runs.
  bool ready() const { return ready_; }
  pid_t pid() const { return pid_; }
  std::string Output() const;
  // Sends `signo` (SIGINT by default) and waits for the exit status; -1 when
  // it does not end.
  int Interrupt(std::chrono::seconds limit = kPatience, int signo = 2);
  // Waits for the exit status without sending anything; -1 when the program
  // does not end within `limit`.
  int WaitExit(std::chrono::seconds limit = kPatience);

 private:
  TempDir out_dir_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

// Polls `condition` every 10 ms until it holds or `limit` passes.
template <typename F>
bool WaitFor(F condition, std::chrono::milliseconds limit = kPatience) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    ::usleep(10000);
  }
  return true;
}

#endif  // TARVINO_TESTS_SUPPORT_SERVERHARNESS_H_

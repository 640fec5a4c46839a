// CHECK_STATUS requests per second against dtarvinod with 16 concurrent
// clients, next to a minimal fork-per-connection server that speaks the same
// framing and answers a fixed text: the limit of the process model itself.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "support/DicGen.h"
#include "common/TcpSocket.h"
#include "common/Transport.h"
#include "common/UniqueFd.h"

namespace {

const std::string kRequest =
    "<Message><Header><Version>3.1.30</Version></Header><Body><Process>"
    "CHECK_STATUS</Process><Object></Object></Body></Message>";

int minimal_port = 0;
int dtarvinod_port = 0;

bool AskStatus(int port) {
  UniqueFd fd(TCP_Con("127.0.0.1", port));
  if (fd.get() < 0) return false;
  if (Send_Message(kRequest, fd.get()) < 0) return false;
  std::optional<std::string> answer = Receive_Message(fd.get(), false);
  return answer && answer->find("CHECK_STATUS_RESPONSE") != std::string::npos;
}

void CheckStatus(benchmark::State& state, const int& port) {
  int64_t failed = 0;
  for (auto _ : state) {
    if (!AskStatus(port)) ++failed;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK_CAPTURE(CheckStatus, minimal_fork_server, minimal_port)
    ->Threads(16)->UseRealTime()->MinTime(3.0);
BENCHMARK_CAPTURE(CheckStatus, dtarvinod, dtarvinod_port)
    ->Threads(16)->UseRealTime()->MinTime(3.0);

// Accept, fork, read one frame, send a fixed answer, end: nothing else.
pid_t StartMinimalServer(int& port) {
  int listener = MakeListenSocket(0);
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  pid_t pid = ::fork();
  if (pid != 0) {
    ::close(listener);
    return pid;
  }
  ::signal(SIGCHLD, SIG_IGN);  // children reap themselves
  const std::string answer =
      "<Message><Header><Version>3.1.30_DTARVINO</Version></Header><Body>"
      "<Process>CHECK_STATUS_RESPONSE</Process><Object><Flag>TRUE</Flag>"
      "</Object></Body></Message>";
  for (;;) {
    int connection = ::accept(listener, nullptr, nullptr);
    if (connection < 0) continue;
    if (::fork() == 0) {
      ::close(listener);
      if (Receive_Message(connection, true)) Send_Message(answer, connection);
      ::close(connection);
      ::_exit(0);
    }
    ::close(connection);
  }
}

pid_t StartDtarvinod(const std::string& scratch, int& port) {
  port = [] {
    int probe = MakeListenSocket(0);
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return static_cast<int>(ntohs(address.sin_port));
  }();
  std::filesystem::create_directories(scratch + "/db");
  // A server without members: CHECK_STATUS never reaches one.
  std::ofstream(scratch + "/db/PLOX.xml") << "<PLOX/>\n";
  // Every request process loads the analyser's dictionaries.
  if (std::string error = GenerateTestKDic(scratch); !error.empty()) {
    std::fprintf(stderr, "dictionaries: %s\n", error.c_str());
    std::exit(1);
  }
  std::string config = scratch + "/server.xml";
  std::ofstream(config)
      << "<SERVERCONFIG><SERVER TYPE=\"DTARVINO\" IP_ADDRESS=\"127.0.0.1\" "
         "TARVINO_ROOT=\"" << scratch << "\" PORT=\"" << port
      << "\" NO_OF_CHILD=\"16\"/><DATABASE DIRECTORY=\"" << scratch
      << "/db\" NAME=\"bench\"/></SERVERCONFIG>";
  std::string program =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "dtarvinod";
  pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    // Its own IPC namespace: the dictionary segments use fixed keys.
    ::execlp("unshare", "unshare", "--ipc", program.c_str(), config.c_str(),
             nullptr);
    ::_exit(127);
  }
  for (int i = 0; i < 200 && !AskStatus(port); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  char pattern[] = "/tmp/dtarvinod-bench-XXXXXX";
  std::string scratch = ::mkdtemp(pattern);
  pid_t minimal = StartMinimalServer(minimal_port);
  pid_t server = StartDtarvinod(scratch, dtarvinod_port);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  ::kill(minimal, SIGKILL);
  ::kill(server, SIGINT);
  ::waitpid(minimal, nullptr, 0);
  ::waitpid(server, nullptr, 0);
  std::filesystem::remove_all(scratch);
  return 0;
}

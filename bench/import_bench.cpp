// The import tool loading 10,000 documents of 2 KiB into the Python member
// stand-in: documents per second (wall clock, dominated by the stand-in) and
// the tool's own CPU time (user + system) per document, the figure to keep
// below 200 microseconds. The CPU time is the tool process's alone (its
// rusage from wait4; the stand-in is another process). On loopback that
// includes the kernel's work for both ends of each connection that the
// tool's own calls set off (the handshake, the delivery of its request).
//
// The tool runs on one CPU and the stand-in on the others. Left to the
// scheduler, the two share the CPUs: the tool moves to another CPU on about
// a quarter of its requests, often one the stand-in has just used, and pays
// in cold caches and CPU switches for the stand-in's turns; its figure came
// out nearly twice the one measured with the two apart, and varied widely
// from run to run. A member server on its own host puts none of that on the
// tool, whose CPU waits idle for each answer, as it does here.
//
// The figure counts only when the tool's log shows every document inserted:
// the tool ends with status 0 after an error too. Standard output goes to
// /dev/null, so each request's flush of the progress letter costs what it
// costs in a quiet run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr int kDocuments = 10000;

std::string DocumentFile(const std::string& dir) {
  const std::string path = dir + "/docs.xml";
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DOCGRP>\n";
  // 2 KiB of body: a key, a title and Korean text with an entity or two.
  std::string text;
  while (text.size() < 1900) text += "한국어 전문 검색 &amp; 색인 ";
  for (int i = 0; i < kDocuments; ++i) {
    out << "<DOCUMENT action=\"insert\" table=\"t1\">\n<ID>doc-" << i
        << "</ID>\n<TITLE>title " << i << "</TITLE>\n<BODY>" << text
        << "</BODY>\n</DOCUMENT>\n";
  }
  out << "</DOCGRP>\n";
  return path;
}

// The CPUs of the tool and of the stand-in: the last CPU this process may
// use, and the others. On a single CPU both stay unpinned.
struct Placement {
  bool pinned = false;
  cpu_set_t tool;
  cpu_set_t stand_in;
};

Placement PlaceApart() {
  Placement place;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2)
    return place;
  int last = -1;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) last = cpu;
  CPU_ZERO(&place.tool);
  CPU_SET(last, &place.tool);
  place.stand_in = allowed;
  CPU_CLR(last, &place.stand_in);
  place.pinned = true;
  return place;
}

// In a child about to exec: keeps it to `cpus` when the placement pins.
void Pin(const Placement& place, const cpu_set_t& cpus) {
  if (place.pinned) ::sched_setaffinity(0, sizeof cpus, &cpus);
}

// Starts the stand-in; its port, or 0.
int StartStandIn(const std::string& dir, const Placement& place, pid_t& pid) {
  const std::string fixture = dir + "/fixture.json";
  std::ofstream(fixture) << R"({"schemas": [{"schema_name": "s",
      "tables": [{"name": "t1", "id": 1}], "primary_sections": ["ID"]}]})";
  int fds[2];
  if (::pipe(fds) != 0) return 0;
  pid = ::fork();
  if (pid == 0) {
    Pin(place, place.stand_in);
    ::dup2(fds[1], STDOUT_FILENO);
    ::execlp("python3", "python3", TARVINO_SOURCE_DIR "/tests/support/member_server.py",
             fixture.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  char buf[64] = {};
  pollfd p{fds[0], POLLIN, 0};
  int port = 0;
  if (::poll(&p, 1, 20000) > 0 && ::read(fds[0], buf, sizeof buf - 1) > 0)
    std::sscanf(buf, "LISTENING %d", &port);
  ::close(fds[0]);
  return port;
}

bool IsLog(const std::filesystem::path& path) {
  return path.filename().string().rfind("log-", 0) == 0;
}

// Whether the tool's log in dir counts every document as inserted.
bool AllInserted(const std::string& dir) {
  const std::string n = std::to_string(kDocuments);
  const std::string line =
      "\t insert : [try-" + n + ", success-" + n + ", fail-0]";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!IsLog(entry.path())) continue;
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)),
                           std::istreambuf_iterator<char>());
    return text.find(line) != std::string::npos;
  }
  return false;
}

void BM_ImportInsert(benchmark::State& state) {
  char tmpl[] = "/tmp/tarvino-import-bench-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  const std::string file = DocumentFile(dir);
  const Placement place = PlaceApart();
  pid_t server = -1;
  const int port = StartStandIn(dir, place, server);
  if (port == 0) {
    state.SkipWithError("stand-in did not start");
    return;
  }
  for (auto _ : state) {
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (IsLog(entry.path())) std::filesystem::remove(entry.path());
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      Pin(place, place.tool);
      const int null_fd = ::open("/dev/null", O_WRONLY);
      ::dup2(null_fd, STDOUT_FILENO);
      if (::chdir(dir.c_str()) != 0) ::_exit(127);  // the log goes there
      const std::string ip = "-ip=127.0.0.1";
      const std::string port_arg = "-port=" + std::to_string(port);
      const std::string file_arg = "-f=" + file;
      ::execl(TARVINO_BIN_DIR "/tarvino_import", "tarvino_import", ip.c_str(),
              port_arg.c_str(), file_arg.c_str(), "-EXECUTE", "-l",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    const double cpu_us = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
                          usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    state.counters["docs_per_second"] = kDocuments / seconds;
    state.counters["tool_cpu_us_per_doc"] = cpu_us / kDocuments;
    state.SetLabel(place.pinned ? "tool and stand-in on separate CPUs" : "unpinned");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !AllInserted(dir))
      state.SkipWithError("tarvino_import failed");
  }
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ImportInsert)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

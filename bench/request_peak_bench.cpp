// What the worst shapes of one request cost a real request process of
// dtarvinod: its peak resident size (polled from /proc every 2 ms while it
// lives), as a multiple of the request's body, and the time to its answer.
// Shapes: many distinct element names, elements with text nodes, one long
// query sent to 4, 16 and 256 members (all of them one stand-in), and one
// 60 MB text. The server is the one built here, or the program named by
// TARVINO_PEAK_DTARVINOD (an older build, for a before-and-after table).
// Needs root for a private IPC namespace; without it every row is skipped.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/Base64.h"
#include "common/Transport.h"
#include "common/UniqueFd.h"
#include "support/Loopback.h"
#include "support/MemberStandIn.h"
#include "support/ServerHarness.h"
#include "support/ServerTestFiles.h"

namespace {

constexpr std::size_t kMB = 1000 * 1000;
constexpr int kMembers = 256;

std::string Envelope(const std::string& kind, const std::string& object) {
  return "<Message><Header><Version>3.1.30</Version></Header><Body><Process>" +
         kind + "</Process><Object>" + object + "</Object></Body></Message>";
}

std::string Base64Of(const std::string& text) {
  std::string out;
  ap_base64encode_string(out, text);
  return out;
}

std::string Repeat(const std::string& piece, std::size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// A RETRIEVE of `query_bytes` of query text (Base64 on the wire) naming
// table t1 on members 1 to `members`.
std::string Search(std::size_t query_bytes, int members) {
  std::string object;
  for (int id = 1; id <= members; ++id)
    object += "<Table_Name>" + Base64Of(std::to_string(id) + ".t1") +
              "</Table_Name>";
  object += "<Method>1</Method><Query>" +
            Base64Of(std::string(query_bytes, 'q')) + "</Query>";
  return Envelope("RETRIEVE", object);
}

std::string DistinctNames(std::size_t n) {
  std::string object;
  object.reserve(n * 16);
  char name[32];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(name, sizeof name, "<x%012zu/>", i);
    object += name;
  }
  return Envelope("CHECK_STATUS", object);
}

// Kilobytes of a process's peak resident size; 0 once it is gone.
long PeakKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

std::set<pid_t> Children(pid_t pid) {
  const std::vector<pid_t> children = ChildProcesses(pid);
  return {children.begin(), children.end()};
}

struct Server {
  bool Start() {
    if (::unshare(CLONE_NEWIPC) != 0) {
      std::fprintf(stderr, "request_peak_bench: unshare (needs root)\n");
      return false;
    }
    member = std::make_unique<MemberStandIn>(
        R"({"documents":[{"id":1,"table":"t1","table_id":1,"weight":0.5,)"
        R"("sections":{"body":"q"}}]})");
    std::string plox = "<PLOX>";
    for (int id = 1; id <= kMembers; ++id)
      plox += "<Server SERVER_ID=\"" + std::to_string(id) +
              "\" IP_ADDRESS=\"127.0.0.1\" PORT=\"" +
              std::to_string(member->port()) +
              "\" DB_NAME=\"b\" DB_DESCRIPTION=\"b\"/>";
    files = std::make_unique<ServerFiles>();
    WriteText(files->db() + "/PLOX.xml", plox + "</PLOX>");
    const char* program = std::getenv("TARVINO_PEAK_DTARVINOD");
    server = std::make_unique<RunningServer>(
        program != nullptr ? program : TARVINO_BIN_DIR "/dtarvinod",
        files->WriteConfig("", "DTARVINO", "TIMEOUT=\"600\""));
    if (!files->dictionary_error().empty() || !server->ready()) {
      std::fprintf(stderr, "request_peak_bench: dtarvinod did not start\n");
      return false;
    }
    return true;
  }
  ~Server() {
    server.reset();
    files.reset();
    member.reset();
  }
  std::unique_ptr<MemberStandIn> member;
  std::unique_ptr<ServerFiles> files;
  std::unique_ptr<RunningServer> server;
};

// Started by the first row that runs (not for a listing), once.
Server* TheServer() {
  static Server server;
  static const bool started = server.Start();
  return started ? &server : nullptr;
}

struct Outcome {
  double seconds = 0;
  long peak_kib = 0;
  long errcode = 0;
  bool answered = false;
};

Outcome RunOne(const std::string& body) {
  Outcome outcome;
  const pid_t parent = TheServer()->server->pid();
  const std::set<pid_t> before = Children(parent);
  UniqueFd fd = ConnectLoopback(TheServer()->files->port());
  const auto begin = std::chrono::steady_clock::now();
  std::optional<std::string> answer;
  std::atomic<bool> done{false};
  std::thread client([&] {
    if (Send_Message(body, fd.get()) >= 0) answer = Receive_Message(fd.get(), false);
    done = true;
  });
  // The request process: the server's new child.
  pid_t child = 0;
  while (child == 0 && !done) {
    for (pid_t p : Children(parent))
      if (!before.count(p)) child = p;
    if (child == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (long peak; child != 0 && (peak = PeakKiB(child)) != 0;) {
    outcome.peak_kib = std::max(outcome.peak_kib, peak);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  client.join();
  outcome.seconds = std::chrono::duration<double>(
                        std::chrono::steady_clock::now() - begin)
                        .count();
  outcome.answered = answer.has_value();
  if (answer) {
    const std::size_t at = answer->find("<Errcode>");
    if (at != std::string::npos) outcome.errcode = std::atol(answer->c_str() + at + 9);
  }
  return outcome;
}

void Report(benchmark::State& state, const std::function<std::string()>& make) {
  if (TheServer() == nullptr) {
    state.SkipWithError("no server (see standard error)");
    return;
  }
  std::string body = make();
  Outcome worst;
  for (auto _ : state) {
    const Outcome o = RunOne(body);
    state.SetIterationTime(o.seconds);
    if (o.peak_kib >= worst.peak_kib) worst = o;
  }
  state.counters["body_MB"] = static_cast<double>(body.size()) / kMB;
  state.counters["peak_MiB"] = static_cast<double>(worst.peak_kib) / 1024;
  state.counters["peak_x_body"] =
      static_cast<double>(worst.peak_kib) * 1024 / static_cast<double>(body.size());
  state.counters["errcode"] = static_cast<double>(worst.errcode);
  state.counters["answered"] = worst.answered ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  struct Row {
    std::string name;
    std::function<std::string()> make;
  };
  const std::vector<Row> rows = {
      {"distinct_names/100000", [] { return DistinctNames(100000); }},
      {"distinct_names/999990", [] { return DistinctNames(999990); }},
      // An element and a text node, and an element and two text nodes, in
      // 16 bytes each.
      {"element_text/1M",
       [] { return Envelope("CHECK_STATUS", Repeat("<a>123456789</a>", 999990)); }},
      {"element_two_texts/1M",
       [] { return Envelope("CHECK_STATUS", Repeat("<a>1</a>23456789", 999990)); }},
      {"query_8MiB/members:4", [] { return Search(8 << 20, 4); }},
      {"query_8MiB/members:16", [] { return Search(8 << 20, 16); }},
      {"query_8MiB/members:256", [] { return Search(8 << 20, 256); }},
      {"query_1MiB/members:256", [] { return Search(1 << 20, 256); }},
      // One text of 60 MB: the query of a search on one member, who echoes it.
      {"text_60MB/members:1", [] { return Search(45 * kMB, 1); }},
  };
  for (const Row& row : rows) {
    benchmark::RegisterBenchmark(row.name.c_str(),
                                 [make = row.make](benchmark::State& state) {
                                   Report(state, make);
                                 })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// What a request costs dtarvinod, seen from outside, next to bare_fork_server,
// a C program built with the benchmarks that accepts, forks and answers
// CHECK_STATUS with the same framing and nothing else: the floor of the
// fork-per-connection design. Every server runs as a program of its own (a
// server forked from this process would carry its mappings) and reaps its
// children, so the fields of its /proc stat hold its own CPU and page faults
// and, in the children's fields, those of every request process it reaped;
// each measurement reads them before and after a batch, once the server has
// no child left unreaped.
//
// Each round starts every server anew, then measures each, in an order
// shuffled each round: the rate of CHECK_STATUS with 16 clients and its cost
// per request, the round trip of a single client, then, one request after
// another, the cost per request of CHECK_STATUS, of a 10-document page of a
// stored set and of a new search over three members (Python stand-ins, whose
// own CPU is not counted). The system calls of one request process are
// counted by strace attached for a few requests in the last round. With
// --other, a second dtarvinod (another build, say the one before a change)
// runs in the same rounds with a directory of its own, and every figure is
// given for both, with this build's over the other's per round.
//   dtarvinod_bench [--rounds N] [--seconds S] [--clients C] [--requests R]
//                   [--dtarvinod PATH] [--bare PATH] [--other PATH]
// It takes Google Benchmark's options too, as scripts/bench.sh passes them
// to every benchmark: --benchmark_list_tests prints its name and ends,
// --benchmark_out=FILE gets the table, the others change nothing here.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/ClientLIB.h"
#include "common/TcpSocket.h"
#include "common/Transport.h"
#include "common/UniqueFd.h"
#include "PageFixture.h"
#include "support/DicGen.h"
#include "support/MemberStandIn.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kRequest =
    "<Message><Header><Version>3.1.30</Version></Header><Body><Process>"
    "CHECK_STATUS</Process><Object></Object></Body></Message>";

// Where the figures go: the client library prints lines of its own on
// standard output.
std::FILE* report = stdout;

constexpr int kMembers = 3;
constexpr int kHitsPerMember = 20;
constexpr unsigned kPage = 10;

struct Options {
  int rounds = 5;
  double seconds = 2.0;
  int clients = 16;
  int requests = 60;  // per kind, round and server, one after another
  int traced_requests = 20;
  std::string dtarvinod = std::string(TARVINO_BIN_DIR) + "/dtarvinod";
  std::string bare = std::string(TARVINO_BIN_DIR) + "/bare_fork_server";
  std::string other;
  bool list = false;
  std::string out;  // where the table goes; standard output when empty
};

bool AskStatus(int port) {
  UniqueFd fd(TCP_Con("127.0.0.1", port));
  if (fd.get() < 0) return false;
  if (Send_Message(kRequest, fd.get()) < 0) return false;
  std::optional<std::string> answer = Receive_Message(fd.get(), false);
  return answer && answer->find("CHECK_STATUS_RESPONSE") != std::string::npos;
}

int FreePort() {
  UniqueFd probe(MakeListenSocket(0));
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(probe.get(), reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

// A server's counters: its own and those of its reaped children.
struct Counters {
  double own_cpu = 0, child_cpu = 0;  // seconds, user and system
  double own_faults = 0, child_faults = 0;
};

Counters ReadCounters(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // Fields after the command name, which may hold blanks: state is field 3.
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::vector<double> f(3);  // fields 1 and 2 unused
  for (std::string word; rest >> word;) f.push_back(std::strtod(word.c_str(), nullptr));
  const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
  Counters c;
  c.own_faults = f[10] + f[12];    // minflt, majflt
  c.child_faults = f[11] + f[13];  // cminflt, cmajflt
  c.child_cpu = (f[16] + f[17]) / tick;  // cutime, cstime
  // The server's own time in whole ticks would be too coarse for the little
  // it spends on a batch; its thread's run time is kept in nanoseconds (the
  // accept loop is the only thread it has).
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  if (schedstat >> ns) c.own_cpu = ns / 1e9;
  else c.own_cpu = (f[14] + f[15]) / tick;  // utime, stime
  return c;
}

// The children's fields grow when a child is reaped: a batch is read once the
// server has none left (ended or not). False after 10 s.
bool WaitChildrenReaped(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/task/" +
                           std::to_string(pid) + "/children";
  for (int i = 0; i < 1000; ++i) {
    std::ifstream in(path);
    if (!in) break;  // no such file on this kernel: the sleep below only
    std::string first;
    if (!(in >> first)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return false;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

// The cost of one request, averaged over a batch.
struct Cost {
  double own_cpu_us = 0, child_cpu_us = 0, own_faults = 0, child_faults = 0;
  double cpu_us() const { return own_cpu_us + child_cpu_us; }
  double faults() const { return own_faults + child_faults; }
};

Cost PerRequest(const Counters& before, const Counters& after, double n) {
  return {(after.own_cpu - before.own_cpu) * 1e6 / n,
          (after.child_cpu - before.child_cpu) * 1e6 / n,
          (after.own_faults - before.own_faults) / n,
          (after.child_faults - before.child_faults) / n};
}

struct Server {
  std::string name;
  std::string program;
  std::string scratch;  // a dtarvinod's product root; empty for the bare one
  bool bare = false;
  pid_t pid = -1;
  int port = 0;
  unsigned page_set = 0;  // the stored set the pages read
  int searches = 0;       // makes each new search's key its own
  // Per round.
  std::vector<double> rates, round_trips_us;
  std::map<std::string, std::vector<Cost>> costs;  // by kind
  double failed = 0;
  double syscalls_child = 0, syscalls_parent = 0;
};

pid_t Spawn(const std::vector<std::string>& argv) {
  std::fflush(nullptr);  // or the child prints what is buffered once more
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  std::freopen("/dev/null", "w", stdout);
  std::freopen("/dev/null", "w", stderr);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

bool WaitReady(const Server& s) {
  for (int i = 0; i < 600; ++i) {
    if (AskStatus(s.port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The request kinds measured one after another; the bare server has only
// the first.
Cparameter_t Search(const std::string& query, int key) {
  Cparameter_t request;
  request.QUERY = query;
  request.METHOD = 1;
  request.SPACE_OPERATOR = key;
  for (int m = 1; m <= kMembers; ++m)
    request.TABLE_NAME.push_back(std::to_string(m) + ".t1");
  return request;
}

bool AskSearch(Server& s) {
  Cparameter_t answer;
  ClientLIB client("127.0.0.1", s.port, false);
  // A key of its own (the operator is part of it): never served from the store.
  return client.Request("RETRIEVE", Search("apple", 1000 + ++s.searches),
                        answer) == 0 &&
         answer.TOTAL_DF == kMembers * kHitsPerMember;
}

bool AskPage(Server& s) {
  Cparameter_t request, answer;
  request.SET_ID = s.page_set;
  request.START_POSITION = 0;
  request.COUNTER = kPage;
  ClientLIB client("127.0.0.1", s.port, false);
  return client.Request("GET_DOCUMENTS_FROM_RESULT", request, answer) == 0 &&
         answer.DOCUMENT.size() == kPage;
}

struct Kind {
  const char* name;
  std::function<bool(Server&)> ask;
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"CHECK_STATUS", [](Server& s) { return AskStatus(s.port); }},
      {"page", AskPage},
      {"new search", AskSearch},
  };
  return kinds;
}

Server BareServer(const Options& o) {
  Server s;
  s.name = "bare C fork server";
  s.program = o.bare;
  s.bare = true;
  return s;
}

// A dtarvinod's product root, database directory and member directory.
Server Dtarvinod(const std::string& program, const std::string& name,
                 const std::string& scratch,
                 const std::vector<std::unique_ptr<MemberStandIn>>& members) {
  Server s;
  s.name = name;
  s.program = program;
  s.scratch = scratch;
  std::filesystem::create_directories(scratch + "/db");
  std::string plox = "<PLOX>";
  for (std::size_t i = 0; i < members.size(); ++i) {
    plox += "<Server SERVER_ID=\"" + std::to_string(i + 1) +
            "\" IP_ADDRESS=\"127.0.0.1\" PORT=\"" +
            std::to_string(members[i]->port()) +
            "\" DB_NAME=\"b\" DB_DESCRIPTION=\"b\"/>";
  }
  std::ofstream(scratch + "/db/PLOX.xml") << plox << "</PLOX>\n";
  // Every request process loads the analyser's dictionaries.
  if (std::string error = GenerateTestKDic(scratch); !error.empty()) {
    std::fprintf(stderr, "dictionaries: %s\n", error.c_str());
    std::exit(1);
  }
  return s;
}

// Each round starts every server anew: where a process's pages fall moves
// with each start (address-space randomisation), and with them how many
// pages a request touches.
void Launch(Server& s) {
  s.port = FreePort();
  if (s.bare) {
    s.pid = Spawn({s.program, std::to_string(s.port)});
    return;
  }
  const std::string config = s.scratch + "/server.xml";
  std::ofstream(config)
      << "<SERVERCONFIG><SERVER TYPE=\"DTARVINO\" IP_ADDRESS=\"127.0.0.1\" "
         "TARVINO_ROOT=\"" << s.scratch << "\" PORT=\"" << s.port
      << "\" NO_OF_CHILD=\"16\"/><DATABASE DIRECTORY=\"" << s.scratch
      << "/db\" NAME=\"bench\"/></SERVERCONFIG>";
  // Its own IPC namespace: the dictionary segments use fixed keys. unshare
  // execs in place, so the pid is dtarvinod's.
  s.pid = Spawn({"unshare", "--ipc", s.program, config});
}

void Stop(Server& s) {
  ::kill(s.pid, s.bare ? SIGKILL : SIGINT);
  ::waitpid(s.pid, nullptr, 0);
  s.pid = -1;
}

// The stored set that the pages read, made by one search.
bool StorePageSet(Server& s) {
  Cparameter_t answer;
  ClientLIB client("127.0.0.1", s.port, false);
  if (client.Request("RETRIEVE", Search("apple", 0), answer) != 0) return false;
  s.page_set = answer.SET_ID;
  return AskPage(s);
}

// Clients that connect, ask and close as fast as answers come, for a while.
void Throughput(Server& s, const Options& o) {
  std::atomic<long> ok{0}, failed{0};
  WaitChildrenReaped(s.pid);
  const Counters before = ReadCounters(s.pid);
  const Clock::time_point start = Clock::now();
  const Clock::time_point end =
      start + std::chrono::duration_cast<Clock::duration>(
                  std::chrono::duration<double>(o.seconds));
  std::vector<std::thread> clients;
  for (int i = 0; i < o.clients; ++i) {
    clients.emplace_back([&] {
      while (Clock::now() < end) (AskStatus(s.port) ? ok : failed)++;
    });
  }
  for (std::thread& t : clients) t.join();
  const double elapsed =
      std::chrono::duration<double>(Clock::now() - start).count();
  WaitChildrenReaped(s.pid);
  const Counters after = ReadCounters(s.pid);
  s.rates.push_back(static_cast<double>(ok) / elapsed);
  s.costs["CHECK_STATUS x" + std::to_string(o.clients)].push_back(
      PerRequest(before, after, static_cast<double>(ok + failed)));
  s.failed += static_cast<double>(failed);
}

void OneAfterAnother(Server& s, const Kind& kind, const Options& o) {
  WaitChildrenReaped(s.pid);
  const Counters before = ReadCounters(s.pid);
  for (int i = 0; i < o.requests; ++i)
    if (!kind.ask(s)) ++s.failed;
  WaitChildrenReaped(s.pid);
  s.costs[kind.name].push_back(
      PerRequest(before, ReadCounters(s.pid), o.requests));
}

void RoundTrip(Server& s) {
  std::vector<double> us;
  for (int i = 0; i < 100; ++i) {
    const Clock::time_point t0 = Clock::now();
    AskStatus(s.port);
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0)
                     .count());
  }
  std::nth_element(us.begin(), us.begin() + us.size() / 2, us.end());
  s.round_trips_us.push_back(us[us.size() / 2]);
}

// strace follows the server's forks for a few sequential requests; every
// line of a child is one call (an interrupted call's two halves count once).
void CountSystemCalls(Server& s, const Options& o, const std::string& scratch) {
  const std::string out = scratch + "/strace-" + std::to_string(s.pid);
  pid_t tracer = Spawn({"strace", "-f", "-qq", "-o", out, "-p",
                        std::to_string(s.pid)});
  // Attached when the server shows a tracer.
  for (int i = 0; i < 200; ++i) {
    std::ifstream status("/proc/" + std::to_string(s.pid) + "/status");
    std::string line;
    bool traced = false;
    while (std::getline(status, line))
      if (line.rfind("TracerPid:", 0) == 0)
        traced = std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    if (traced) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (int i = 0; i < o.traced_requests; ++i) AskStatus(s.port);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ::kill(tracer, SIGINT);
  ::waitpid(tracer, nullptr, 0);
  std::ifstream in(out);
  std::map<long, long> calls;
  for (std::string line; std::getline(in, line);) {
    if (line.find("resumed>") != std::string::npos) continue;
    if (line.find("+++") != std::string::npos ||
        line.find("---") != std::string::npos)
      continue;
    calls[std::strtol(line.c_str(), nullptr, 10)]++;
  }
  long children = 0, child_calls = 0;
  for (const auto& [pid, n] : calls) {
    if (pid == s.pid) continue;
    ++children;
    child_calls += n;
  }
  s.syscalls_parent = static_cast<double>(calls[s.pid]) / o.traced_requests;
  s.syscalls_child =
      children == 0 ? 0 : static_cast<double>(child_calls) / children;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2]
                      : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The median over rounds of one figure of a kind's costs.
double MedianOf(const std::vector<Cost>& costs,
                const std::function<double(const Cost&)>& figure) {
  std::vector<double> v;
  for (const Cost& c : costs) v.push_back(figure(c));
  return Median(v);
}

// Per round, a / b of one figure; then the median.
void PrintRatios(const char* label, const std::vector<double>& a,
                 const std::vector<double>& b) {
  std::vector<double> ratios;
  for (std::size_t r = 0; r < a.size() && r < b.size(); ++r)
    ratios.push_back(b[r] > 0 ? a[r] / b[r] : 0);
  std::fprintf(report, "  %-34s median %.2f  rounds", label, Median(ratios));
  for (double r : ratios) std::fprintf(report, " %.2f", r);
  std::fprintf(report, "\n");
}

std::vector<double> Figure(const std::vector<Cost>& costs,
                           const std::function<double(const Cost&)>& figure) {
  std::vector<double> v;
  for (const Cost& c : costs) v.push_back(figure(c));
  return v;
}

void PrintCosts(const std::vector<Server>& servers, const Options& o) {
  std::fprintf(report, "\nper request, medians over rounds (CPU in us; faults minor "
              "and major; own = the accept loop, children = request "
              "processes)\n");
  std::fprintf(report, "%-14s %-20s %9s %9s %9s %9s %9s %9s\n", "kind", "server",
              "CPU", "own CPU", "chld CPU", "faults", "own flt", "chld flt");
  std::vector<std::string> kinds = {"CHECK_STATUS x" + std::to_string(o.clients)};
  for (const Kind& k : Kinds()) kinds.push_back(k.name);
  for (const std::string& kind : kinds) {
    for (const Server& s : servers) {
      auto it = s.costs.find(kind);
      if (it == s.costs.end()) continue;
      const std::vector<Cost>& c = it->second;
      std::fprintf(report, "%-14s %-20s %9.0f %9.0f %9.0f %9.1f %9.1f %9.1f\n",
                  kind.c_str(), s.name.c_str(),
                  MedianOf(c, [](const Cost& x) { return x.cpu_us(); }),
                  MedianOf(c, [](const Cost& x) { return x.own_cpu_us; }),
                  MedianOf(c, [](const Cost& x) { return x.child_cpu_us; }),
                  MedianOf(c, [](const Cost& x) { return x.faults(); }),
                  MedianOf(c, [](const Cost& x) { return x.own_faults; }),
                  MedianOf(c, [](const Cost& x) { return x.child_faults; }));
    }
  }
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string key = argv[i];
    if (key.rfind("--benchmark_", 0) == 0) {
      const std::size_t eq = key.find('=');
      const std::string name = key.substr(0, eq);
      const std::string value =
          eq == std::string::npos ? "true" : key.substr(eq + 1);
      if (name == "--benchmark_list_tests") o.list = value != "false";
      else if (name == "--benchmark_out") o.out = value;
      continue;
    }
    if (i + 1 == argc) {
      std::fprintf(stderr, "option %s needs a value\n", key.c_str());
      std::exit(2);
    }
    const std::string value = argv[++i];
    if (key == "--rounds") o.rounds = std::atoi(value.c_str());
    else if (key == "--seconds") o.seconds = std::atof(value.c_str());
    else if (key == "--clients") o.clients = std::atoi(value.c_str());
    else if (key == "--requests") o.requests = std::atoi(value.c_str());
    else if (key == "--dtarvinod") o.dtarvinod = value;
    else if (key == "--bare") o.bare = value;
    else if (key == "--other") o.other = value;
    else {
      std::fprintf(stderr, "unknown option %s\n", key.c_str());
      std::exit(2);
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  if (o.list) {
    std::puts("dtarvinod_bench");
    return 0;
  }
  // The client library's own lines would bury the report, which goes to
  // --benchmark_out when given (scripts/bench.sh reads every table there).
  report = o.out.empty() ? ::fdopen(::dup(STDOUT_FILENO), "w")
                         : std::fopen(o.out.c_str(), "w");
  if (report == nullptr) {
    std::perror(o.out.c_str());
    return 1;
  }
  std::freopen("/dev/null", "w", stdout);
  char pattern[] = "/tmp/dtarvinod-bench-XXXXXX";
  const std::string scratch = ::mkdtemp(pattern);
  // One set of members serves every dtarvinod.
  std::vector<std::unique_ptr<MemberStandIn>> members;
  for (int m = 1; m <= kMembers; ++m)
    members.push_back(std::make_unique<MemberStandIn>(PageFixture(m, kMembers, kHitsPerMember)));
  // Each dtarvinod has a product root of its own: they must not share the
  // dictionaries' lock.
  std::vector<Server> servers = {
      BareServer(o), Dtarvinod(o.dtarvinod, "dtarvinod", scratch + "/a", members)};
  if (!o.other.empty())
    servers.push_back(
        Dtarvinod(o.other, "dtarvinod (other)", scratch + "/b", members));
  std::fprintf(report, "load average before: %s\n", LoadAverage().c_str());
  std::mt19937 shuffle(std::random_device{}());
  for (int round = 0; round < o.rounds; ++round) {
    std::vector<Server*> order;
    for (Server& s : servers) order.push_back(&s);
    std::shuffle(order.begin(), order.end(), shuffle);
    for (Server* s : order) Launch(*s);
    for (Server* s : order) {
      if (!WaitReady(*s) || (!s->bare && !StorePageSet(*s))) {
        std::fprintf(stderr, "%s did not answer\n", s->name.c_str());
        for (Server* t : order) Stop(*t);
        return 1;
      }
    }
    for (Server* s : order) {
      Throughput(*s, o);
      RoundTrip(*s);
      for (const Kind& kind : Kinds()) {
        if (s->bare && &kind != &Kinds().front()) continue;
        OneAfterAnother(*s, kind, o);
      }
    }
    if (round + 1 == o.rounds)
      for (Server& s : servers) CountSystemCalls(s, o, scratch);
    for (Server* s : order) Stop(*s);
  }
  std::fprintf(report, "load average after:  %s\n", LoadAverage().c_str());

  std::fprintf(report, "\n%d rounds: %.1f s of %d clients, then %d requests of each "
              "kind one after another; medians over rounds\n",
              o.rounds, o.seconds, o.clients, o.requests);
  std::fprintf(report, "%-20s %10s %12s %13s %13s %9s\n", "server", "req/s",
              "1-client us", "calls/child", "calls/parent", "failed");
  for (const Server& s : servers) {
    std::fprintf(report, "%-20s %10.0f %12.0f %13.1f %13.1f %9.0f\n", s.name.c_str(),
                Median(s.rates), Median(s.round_trips_us), s.syscalls_child,
                s.syscalls_parent, s.failed);
  }
  PrintCosts(servers, o);

  const auto cpu = [](const Cost& c) { return c.cpu_us(); };
  const auto faults = [](const Cost& c) { return c.faults(); };
  const auto own_faults = [](const Cost& c) { return c.own_faults; };
  const Server& bare = servers[0];
  for (std::size_t i = 1; i < servers.size(); ++i) {
    const Server& d = servers[i];
    std::fprintf(report, "\n%s, per round:\n", d.name.c_str());
    PrintRatios("CHECK_STATUS rate / bare (>= 0.55)", d.rates, bare.rates);
    const std::vector<double> status = Figure(d.costs.at("CHECK_STATUS"), cpu);
    PrintRatios("page CPU / CHECK_STATUS (<= 2.0)",
                Figure(d.costs.at("page"), cpu), status);
    PrintRatios("new search CPU / CHECK_STATUS (<= 3.0)",
                Figure(d.costs.at("new search"), cpu), status);
  }
  if (servers.size() == 3) {
    const Server& a = servers[1];
    const Server& b = servers[2];
    std::fprintf(report, "\n%s / %s, per round:\n", a.name.c_str(), b.name.c_str());
    PrintRatios("CHECK_STATUS rate", a.rates, b.rates);
    for (const auto& [kind, costs] : a.costs) {
      PrintRatios((kind + " CPU").c_str(), Figure(costs, cpu),
                  Figure(b.costs.at(kind), cpu));
      PrintRatios((kind + " faults").c_str(), Figure(costs, faults),
                  Figure(b.costs.at(kind), faults));
      PrintRatios((kind + " own faults").c_str(), Figure(costs, own_faults),
                  Figure(b.costs.at(kind), own_faults));
    }
  }

  std::fclose(report);
  report = stdout;
  std::filesystem::remove_all(scratch);
  return 0;
}

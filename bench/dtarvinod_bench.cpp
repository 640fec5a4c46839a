// CHECK_STATUS through dtarvinod next to bare_fork_server, a C program built
// with the benchmarks that accepts, forks and answers with the same framing
// and nothing else: the floor of the fork-per-connection design. Both run as
// programs of their own (a server forked from this process would carry its
// mappings), both reap their children, so each one's counters in /proc hold
// what its request processes cost. Rounds alternate the two in a shuffled
// order within one run. Per server it prints the rate with 16 clients, the
// round trip of a single client, CPU and page faults per request (children
// and parent apart), and the system calls of one request process, counted
// by strace attached for a few requests. With --other, a second dtarvinod
// (another build of it, say the one before a change) runs in the same rounds
// in a directory of its own, and is compared with the bare server the same
// way.
//   dtarvinod_bench [--rounds N] [--seconds S] [--clients C]
//                   [--dtarvinod PATH] [--bare PATH] [--other PATH]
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
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/DicGen.h"
#include "common/TcpSocket.h"
#include "common/Transport.h"
#include "common/UniqueFd.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kRequest =
    "<Message><Header><Version>3.1.30</Version></Header><Body><Process>"
    "CHECK_STATUS</Process><Object></Object></Body></Message>";

struct Options {
  int rounds = 5;
  double seconds = 2.0;
  int clients = 16;
  int traced_requests = 20;
  std::string dtarvinod = std::string(TARVINO_BIN_DIR) + "/dtarvinod";
  std::string bare = std::string(TARVINO_BIN_DIR) + "/bare_fork_server";
  std::string other;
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

// The process's own counters and those of its reaped children.
struct Counters {
  double cpu_seconds = 0;  // own and children's user and system time
  double own_faults = 0;
  double child_faults = 0;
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
  c.own_faults = f[10] + f[12];
  c.child_faults = f[11] + f[13];
  c.cpu_seconds = (f[14] + f[15] + f[16] + f[17]) / tick;
  return c;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

struct Server {
  std::string name;
  pid_t pid = -1;
  int port = 0;
  // Per round.
  std::vector<double> rates, round_trips_us, cpu_us, child_faults,
      own_faults;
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

Server StartBare(const Options& o) {
  Server s;
  s.name = "bare C fork server";
  s.port = FreePort();
  s.pid = Spawn({o.bare, std::to_string(s.port)});
  return s;
}

Server StartDtarvinod(const std::string& program, const std::string& name,
                      const std::string& scratch) {
  Server s;
  s.name = name;
  s.port = FreePort();
  std::filesystem::create_directories(scratch + "/db");
  // No members: CHECK_STATUS never asks one.
  std::ofstream(scratch + "/db/PLOX.xml") << "<PLOX/>\n";
  // Every request process loads the analyser's dictionaries.
  if (std::string error = GenerateTestKDic(scratch); !error.empty()) {
    std::fprintf(stderr, "dictionaries: %s\n", error.c_str());
    std::exit(1);
  }
  const std::string config = scratch + "/server.xml";
  std::ofstream(config)
      << "<SERVERCONFIG><SERVER TYPE=\"DTARVINO\" IP_ADDRESS=\"127.0.0.1\" "
         "TARVINO_ROOT=\"" << scratch << "\" PORT=\"" << s.port
      << "\" NO_OF_CHILD=\"16\"/><DATABASE DIRECTORY=\"" << scratch
      << "/db\" NAME=\"bench\"/></SERVERCONFIG>";
  // Its own IPC namespace: the dictionary segments use fixed keys. unshare
  // execs in place, so the pid is dtarvinod's.
  s.pid = Spawn({"unshare", "--ipc", program, config});
  return s;
}

// Clients that connect, ask and close as fast as answers come, for a while.
void Throughput(Server& s, const Options& o) {
  std::atomic<long> ok{0}, failed{0};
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
  // The last children may still be ending: let the parent reap them.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Counters after = ReadCounters(s.pid);
  const double n = static_cast<double>(ok + failed);
  s.rates.push_back(static_cast<double>(ok) / elapsed);
  s.cpu_us.push_back((after.cpu_seconds - before.cpu_seconds) * 1e6 / n);
  s.child_faults.push_back((after.child_faults - before.child_faults) / n);
  s.own_faults.push_back((after.own_faults - before.own_faults) / n);
  s.failed += static_cast<double>(failed);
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

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--rounds") o.rounds = std::atoi(value.c_str());
    else if (key == "--seconds") o.seconds = std::atof(value.c_str());
    else if (key == "--clients") o.clients = std::atoi(value.c_str());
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
  char pattern[] = "/tmp/dtarvinod-bench-XXXXXX";
  const std::string scratch = ::mkdtemp(pattern);
  // Each dtarvinod has a product root of its own: they must not share the
  // dictionaries' lock.
  std::vector<Server> servers = {
      StartBare(o), StartDtarvinod(o.dtarvinod, "dtarvinod", scratch + "/a")};
  if (!o.other.empty())
    servers.push_back(StartDtarvinod(o.other, "dtarvinod (other)",
                                     scratch + "/b"));
  for (const Server& s : servers) {
    if (!WaitReady(s)) {
      std::fprintf(stderr, "%s did not answer\n", s.name.c_str());
      for (const Server& t : servers) ::kill(t.pid, SIGKILL);
      return 1;
    }
  }
  std::printf("load average before: %s\n", LoadAverage().c_str());
  std::mt19937 shuffle(std::random_device{}());
  for (int round = 0; round < o.rounds; ++round) {
    std::vector<Server*> order;
    for (Server& s : servers) order.push_back(&s);
    std::shuffle(order.begin(), order.end(), shuffle);
    for (Server* s : order) {
      Throughput(*s, o);
      RoundTrip(*s);
    }
  }
  for (Server& s : servers) CountSystemCalls(s, o, scratch);
  std::printf("load average after:  %s\n", LoadAverage().c_str());

  std::printf("\n%d rounds of %.1f s, %d clients; medians over rounds\n",
              o.rounds, o.seconds, o.clients);
  std::printf("%-20s %10s %12s %12s %14s %13s %13s %9s\n", "server",
              "req/s", "1-client us", "CPU us/req", "child faults",
              "parent faults", "calls/child", "failed");
  for (const Server& s : servers) {
    std::printf("%-20s %10.0f %12.0f %12.0f %14.1f %13.1f %13.1f %9.0f\n",
                s.name.c_str(), Median(s.rates), Median(s.round_trips_us),
                Median(s.cpu_us), Median(s.child_faults),
                Median(s.own_faults), s.syscalls_child, s.failed);
  }
  const Server& bare = servers[0];
  for (std::size_t i = 1; i < servers.size(); ++i) {
    const Server& d = servers[i];
    std::vector<double> rate_ratio, cpu_ratio;
    for (int r = 0; r < o.rounds; ++r) {
      rate_ratio.push_back(d.rates[r] / bare.rates[r]);
      cpu_ratio.push_back(d.cpu_us[r] / bare.cpu_us[r]);
    }
    std::printf("\n%s / bare, per round:", d.name.c_str());
    for (double r : rate_ratio) std::printf(" %.2f", r);
    std::printf("\nrate ratio (median): %.2f   (target >= 0.45)\n",
                Median(rate_ratio));
    std::printf("CPU per request ratio (median): %.1f   (target <= 3)\n",
                Median(cpu_ratio));
    std::printf("round trip ratio: %.1f\n",
                Median(d.round_trips_us) / Median(bare.round_trips_us));
    std::printf("parent system calls per request: %s %.1f, bare %.1f\n",
                d.name.c_str(), d.syscalls_parent, bare.syscalls_parent);
  }

  ::kill(servers[0].pid, SIGKILL);
  for (std::size_t i = 1; i < servers.size(); ++i) ::kill(servers[i].pid, SIGINT);
  for (const Server& s : servers) ::waitpid(s.pid, nullptr, 0);
  std::filesystem::remove_all(scratch);
  return 0;
}

#include "dserver/dtarvinod.h"

#include <fcntl.h>
#include <getopt.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "common/EndProcess.h"
#include "dserver/ConsoleBatch.h"
#include "dserver/ForkWipedMemory.h"
#include "dserver/PLOX_t.h"
#include "dserver/RequestProcesses.h"
#include "dserver/RunFile.h"
#include "dserver/StartupGuards.h"
#include "dserver/ServerConfig.h"
#include "dserver/ServerLog.h"
#include "dserver/StopSignals.h"
#include "dserver/child_main.h"
#include "common/TarvinoDomParser.h"
#include "common/SocketIO.h"
#include "common/TcpSocket.h"
#include "dserver/set_m.h"

std::string plox_xml_file;
std::string plox_conf_file;
int listenfd = -1;
long total_work = 0;  // nothing counts it yet; the statistics show 0

namespace {

constexpr char kVersion[] = "3.1.30";

// The exit status of every start-up that did not end in the accept loop,
// whatever stopped it: supervisors and scripts read it.
constexpr int kStartFailed = 1;

// The 4-byte shared flag in revoke.tmp; null until mapped.
volatile unsigned char* revoke_flag = nullptr;

// What the handlers recorded; read by the accept loop with the signals
// blocked, so the handlers cannot run while it looks. The stop signals are
// counted up to two: the first stops the server, the second ends its
// request processes at once.
volatile sig_atomic_t stop_signals = 0;
constexpr int kReapedRecord = 1024;
struct ReapedRecord {
  volatile sig_atomic_t count;
  volatile sig_atomic_t unrecorded;
  pid_t pid[kReapedRecord];
  int status[kReapedRecord];
};
// Written at every reap, so kept where no request process shares a page
// with it (ForkWipedMemory); set before the reaper is installed.
ReapedRecord* reaped = nullptr;

// A stop lets a running request finish for as long as its member exchanges
// may take (TIMEOUT) and this much more, for storing and answering.
constexpr std::chrono::seconds kStopSlack{5};

RequestProcesses request_processes;

// The mask the process had before the loop blocked the stop signals and
// SIGCHLD; the loop waits with it, and each child gets it back.
sigset_t open_mask;

void PrintUsage(const char* program) {
  std::cout << "Usage: " << program << " [-DLvh] <config filename>\n"
            << " D : Daemon mode\n L : logging\n v : version\n h : this help"
            << std::endl;
}

// Start-up goes on without the flag: nothing reads it after start-up.
void MapRevokeFlag() {
  std::string path = config.DIRECTORY + "/revoke.tmp";
  int fd = OpenRunFile(path, O_RDWR);
  const unsigned char zeros[4] = {0, 0, 0, 0};
  void* map = MAP_FAILED;
  if (fd >= 0 && ::pwrite(fd, zeros, sizeof zeros, 0) == 4) {
    map = ::mmap(nullptr, 4, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  int saved = errno;
  if (fd >= 0) ::close(fd);
  if (map == MAP_FAILED) {
    std::cerr << "[WARNING] " << path << " cannot be mapped: "
              << std::strerror(saved) << std::endl;
    return;
  }
  revoke_flag = static_cast<unsigned char*>(map);
}

// Reads the member directory and asks every member for its schemas; a
// directory that cannot be read ends the start-up.
int start_member_directory() {
  if (const int rc = plox.parse_PLOX(plox_xml_file); rc != 0) {
    std::cout << "PLOX file should be in database directory - "
              << plox_xml_file << std::endl;
    // The line above says the same for a file that is missing, one that is
    // not XML and one with a member short of an attribute.
    struct stat st {};
    if (::stat(plox_xml_file.c_str(), &st) != 0) {
      std::cout << "[ERROR] " << plox_xml_file << ": " << std::strerror(errno)
                << std::endl;
    } else if (rc == 1) {
      std::cout << "[ERROR] " << plox_xml_file << ": " << plox.refusal
                << std::endl;
    } else {
      std::cout << "[ERROR] " << plox_xml_file
                << " cannot be parsed: " << plox.parse_error << std::endl;
    }
    return 1;
  }
  plox.fill_ServerSchemas(false);
  plox.print_PLOX();
  plox.setAutoConfMode(false);
  return 0;
}

// Prints and notes what the reaper recorded, then has the store checked if a
// request process died by a signal. Runs before every accept, so no new
// request process uses a store that a dead one left inconsistent.
void PrintReaped() {
  if (reaped == nullptr) return;
  if (reaped->count > 0) {
    for (int i = 0; i < reaped->count; ++i) {
      parent_lines() << "child " << reaped->pid[i] << " terminated\n";
      request_processes.Reaped(reaped->pid[i], reaped->status[i]);
    }
    reaped->count = 0;
    parent_lines().Flush();
  }
  if (reaped->unrecorded) {
    request_processes.LostTrack();
    reaped->unrecorded = 0;
  }
  if (dsetm) request_processes.MendStore(*dsetm);
}

// For a start or a stop that fails: no pid file may name a server that is
// not running.
void RemovePidFile() { ::unlink(config.PID_PATH.c_str()); }

// The listening socket, which the loop waits on without blocking: a
// connection that goes away before accept must not block the loop. -1 on
// failure (printed).
int OpenListener() {
  const int fd = MakeListenSocket(config.PORT);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

// Runs the handlers of the handled signals that are pending: true when
// there were any.
bool LetPendingSignalsIn() {
  sigset_t pending;
  if (::sigpending(&pending) != 0) return false;
  bool any = sigismember(&pending, SIGCHLD) == 1;
  for (const int signo : kStopSignals) any = any || sigismember(&pending, signo) == 1;
  if (!any) return false;
  sigset_t blocked;
  ::sigprocmask(SIG_SETMASK, &open_mask, &blocked);
  ::sigprocmask(SIG_SETMASK, &blocked, nullptr);
  return true;
}

// Waits, with the handled signals let in, until one of them arrives or
// `left` has passed.
void WaitForSignal(std::chrono::nanoseconds left) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  const timespec wait{static_cast<time_t>(seconds.count()),
                      static_cast<long>((left - seconds).count())};
  ::ppoll(nullptr, 0, &wait, &open_mask);
}

// Ends the server whatever state its store is in: 0 when the store was
// closed cleanly, else 1 after one line saying why.
[[noreturn]] void Shutdown() {
  // No new request: a client now finds the port closed instead of waiting
  // in its queue.
  ::close(listenfd);
  listenfd = -1;
  // Request processes still waiting for their request end at once (one that
  // was stopped is woken to do so); those serving one hold the signal back
  // and finish, each within its member exchanges' TIMEOUT and the slack.
  request_processes.SendAll(SIGTERM);
  request_processes.SendAll(SIGCONT);
  const auto end = std::chrono::steady_clock::now() + MemberTimeout() + kStopSlack;
  while (stop_signals < 2 && request_processes.Running() > 0) {
    const auto left = end - std::chrono::steady_clock::now();
    if (left <= std::chrono::nanoseconds::zero()) break;
    std::fflush(stdout);
    WaitForSignal(left);
    PrintReaped();
  }
  // Those left (too slow, stuck, or a second stop signal) are ended. What an
  // ended one left in the store is mended before the close, which could
  // otherwise wait on it for ever.
  request_processes.EndAll();
  if (dsetm) request_processes.MendStore(*dsetm);
  int result = 0;
  try {
    // A store that could not be recovered (a full disk) is closed already,
    // and not cleanly.
    result = !dsetm ? 0 : dsetm->is_open() ? dsetm->CloseSetDB() : DB_RUNRECOVERY;
  } catch (...) {
    std::cout << "Exception error:" << std::endl;
    result = 0;
  }
  dsetm.reset();
  if (result != 0) {
    RemovePidFile();
    std::cout << "close set error.." << set_m::err_msg(result) << std::endl;
    EndProcess(1);
  }
  if (ExistFile(config.PID_PATH) != 0) {
    std::cout << config.PID_PATH << " dose not exist ... " << std::endl;
  } else if (::unlink(config.PID_PATH.c_str()) != 0) {
    std::cout << config.PID_PATH << " is not deleted..." << std::endl;
  }
  std::cout << "[MESSAGE] All children have been terminated !! \n"
            << "################## Statistics #################\n"
            << "Total Work Count : " << total_work << "\n"
            << "###############################################\n"
            << "[MESSAGE]:tarvinod has been terminated clearly.." << std::endl;
  EndProcess(0);
}

[[noreturn]] void RunChild(int connfd) {
  // The parent's line, printed here: the parent forks at once.
  std::cout << " Accept ...: " << connfd << std::endl;
  ::close(listenfd);
  // The child's own signal set: a stop signal ends this child only, and only
  // while it waits for its request; a client that leaves before the answer
  // does not kill it.
  EndOnStopWhileReading();
  std::signal(SIGCHLD, SIG_DFL);
  std::signal(SIGPIPE, SIG_IGN);
  ::sigprocmask(SIG_SETMASK, &open_mask, nullptr);
  child_main(connfd);
}

[[noreturn]] void AcceptLoop() {
  for (;;) {
    PrintReaped();
    if (stop_signals != 0) Shutdown();
    // Written at once, after what stdio holds: nothing is left for a child
    // to copy.
    parent_lines() << "listenfd : " << listenfd << "\n";
    parent_lines().Flush();
    // The signals are let in only while waiting, so none is lost between
    // the checks above and the wait.
    pollfd wait{listenfd, POLLIN, 0};
    if (::ppoll(&wait, 1, nullptr, &open_mask) < 0) continue;
    // A wait that finds a connection ready lets no signal in: under a steady
    // stream of connections a stop signal, or a child's end, would wait for
    // ever. They are let in here.
    if (LetPendingSignalsIn() || stop_signals != 0) continue;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    int connfd = ::accept(listenfd, reinterpret_cast<sockaddr*>(&peer), &length);
    if (connfd < 0) {
      if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
        int saved = errno;
        std::cout << " Accept error!! ..( err no: " << saved << ")"
                  << std::strerror(saved) << std::endl;
      }
      continue;
    }
    pid_t pid = ::fork();
    if (pid == 0) RunChild(connfd);
    if (pid > 0) request_processes.Forked(pid);
    ::close(connfd);
  }
}

// From here on a stop signal is counted (without automatic restart, so it
// ends a wait in progress), and cuts the start-up's waits on members short.
void CountStopSignals(bool daemonMode) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  for (const int signo : kStopSignals) sigaddset(&action.sa_mask, signo);
  action.sa_handler = sig_parent;
  for (const int signo : kStopSignals) {
    if (signo == SIGHUP && daemonMode) {
      Signal(SIGHUP, SIG_IGN);  // a daemon has no terminal to lose
      continue;
    }
    ::sigaction(signo, &action, nullptr);
  }
  CutWaitsShortOn(&stop_signals);
}

// The accept loop's signals: the stop signals and SIGCHLD are let in only
// while it waits.
void InstallHandlers() {
  static ForkWipedMemory reaped_memory(sizeof(ReapedRecord));
  reaped = static_cast<ReapedRecord*>(reaped_memory.data());
  // The waits of request processes are theirs to bound.
  CutWaitsShortOn(nullptr);
  sigset_t handled;
  sigemptyset(&handled);
  for (const int signo : kStopSignals) sigaddset(&handled, signo);
  sigaddset(&handled, SIGCHLD);
  ::sigprocmask(SIG_BLOCK, &handled, &open_mask);
  for (const int signo : kStopSignals) sigdelset(&open_mask, signo);
  sigdelset(&open_mask, SIGCHLD);
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = sig_chld;
  ::sigaction(SIGCHLD, &action, nullptr);
}

// A stop signal during start-up: what was made is undone (the store closed,
// the pid file removed) and the start-up fails.
int StartupStopped(bool pid_written) {
  if (dsetm) {
    dsetm->CloseSetDB();
    dsetm.reset();
  }
  if (pid_written) RemovePidFile();
  std::cout << "[MESSAGE] dTARVINO start-up was stopped by a signal.."
            << std::endl;
  return kStartFailed;
}

}  // namespace

void sig_parent(int) {
  if (stop_signals < 2) stop_signals = stop_signals + 1;
}

void sig_chld(int) {
  int saved = errno;
  pid_t pid;
  int status = 0;
  while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0) {
    if (reaped->count < kReapedRecord) {
      reaped->pid[reaped->count] = pid;
      reaped->status[reaped->count] = status;
      reaped->count = reaped->count + 1;
    } else {
      reaped->unrecorded = 1;
    }
  }
  errno = saved;
}

int ExistFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? 0 : -1;
}

long open_max() {
  static long cached = [] {
    errno = 0;
    long limit = ::sysconf(_SC_OPEN_MAX);
    if (limit >= 0) return limit;
    return errno == 0 ? 256L : 0L;
  }();
  return cached;
}

int My_daemon_init(bool daemonMode) {
  std::cout << "pid : " << config.PID_PATH << std::endl;
  int fd = OpenRunFile(config.PID_PATH, O_WRONLY | O_TRUNC);
  if (fd < 0) {
    const int saved = errno;
    std::cout << "Pid File creation failed.. " << std::endl;
    // The usual cause is a DATABASE DIRECTORY that is not there; the line
    // above does not say so.
    struct stat st {};
    if (::stat(config.DIRECTORY.c_str(), &st) != 0) {
      std::cout << "[ERROR] DATABASE DIRECTORY " << config.DIRECTORY << ": "
                << std::strerror(errno) << std::endl;
    } else {
      std::cout << "[ERROR] " << config.PID_PATH << ": "
                << std::strerror(saved) << std::endl;
    }
    return 1;
  }
  if (daemonMode) {
    std::fflush(nullptr);
    if (::fork() != 0) EndProcess(0);
    ::setsid();
    std::signal(SIGHUP, SIG_IGN);
    if (::fork() != 0) EndProcess(0);
  }
  const std::string pid = std::to_string(::getpid());
  // A pid file short of its pid (a full disk) names no server: the start
  // fails as for one that cannot be created.
  std::size_t written = 0;
  int saved = EIO;
  while (written < pid.size()) {
    const ssize_t n = ::write(fd, pid.data() + written, pid.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) saved = errno;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (written != pid.size()) {
    RemovePidFile();
    std::cout << "[ERROR] " << config.PID_PATH
              << " cannot be written: " << std::strerror(saved) << std::endl;
    return 1;
  }
  ::umask(0);
  if (daemonMode) {
    std::fflush(nullptr);
    ::close(0);
    ::close(1);
    ::close(2);
    ::open("/dev/null", O_RDONLY);
    ::open("/dev/null", O_WRONLY);
    ::open("/dev/null", O_WRONLY);
  }
  return 0;
}

int initiallize() {
  plox_conf_file = config.DIRECTORY + "/PLOX.conf";
  plox_xml_file = config.DIRECTORY + "/PLOX.xml";
  if (int result = start_member_directory(); result != 0) return result;
  // A stop during the members' answers leaves the store as it was.
  if (stop_signals != 0) return 1;

  dsetm = std::make_unique<set_m>(config.NAME, config.DIRECTORY,
                                  static_cast<unsigned>(config.SET_SIZE), true);
  SetDBStart how = SetDBStart::kOpened;
  const int result = dsetm->StartSetDB(config.REUSE, &how);
  const set_m::Renewal& renewal = dsetm->renewal();
  if (result != 0 && how == SetDBStart::kRenewed) {
    std::cout << "[ERROR] The result-set store " << renewal.why << "; ";
    if (renewal.unknown_ids != 0) {
      std::cout << "no new store is made, since the set ids given out cannot "
                   "be established ("
                << dsetm->reserve_path() << ": "
                << set_m::err_msg(renewal.unknown_ids) << ")";
    } else {
      std::cout << "a new store cannot be made beside it ("
                << set_m::err_msg(renewal.failed) << ")";
    }
    std::cout << "; it is kept as it is" << std::endl;
    return result;
  }
  if (result != 0) {
    std::cout << set_m::err_msg(result) << std::endl;
    return result;
  }
  if (how == SetDBStart::kRecovered) {
    std::cout << "[WARNING] The result-set store was left inconsistent by a "
                 "process that died; it was recovered"
              << std::endl;
  }
  if (how == SetDBStart::kRenewed) {
    std::cout << "[WARNING] The result-set store " << renewal.why
              << "; a new, empty store was made, its set ids going on past "
              << renewal.last_number << std::endl;
  }
  if (how == SetDBStart::kConverted) {
    std::cout << "[MESSAGE] The result-set store was made by an older "
                 "dTARVINO; it was converted, with every set kept"
              << std::endl;
  }
  if (revoke_flag != nullptr) revoke_flag[0] = 0;
  return 0;
}

int dtarvinod_main(int argc, char** argv) {
  BufferConsole();
  std::cout << "dtravino" << std::endl;
  if (argc < 2) {
    std::cout << "ZANTO VOXA DTARVINO Ver " << kVersion << std::endl;
    PrintUsage(argv[0]);
    return 0;
  }
  bool daemonMode = false;
  ::opterr = 0;
  // --help is -h spelled out, taken in its turn like the others.
  static const struct option kLongOptions[] = {
      {"help", no_argument, nullptr, 'h'}, {nullptr, 0, nullptr, 0}};
  for (int flag;
       (flag = ::getopt_long(argc, argv, "DLvh", kLongOptions, nullptr)) != -1;) {
    switch (flag) {
      case 'D':
        daemonMode = true;
        break;
      case 'L':
        std::cout << "Logging" << std::endl;
        log_flag = 1;
        u_log_flag = 1;
        break;
      case 'v':
        std::cout << "DTARVINO version " << kVersion << std::endl;
        return 0;
      case 'h':
        PrintUsage(argv[0]);
        return 0;
      default:
        PrintUsage(argv[0]);
        return kStartFailed;
    }
  }
  if (::optind >= argc) {
    std::cout << "Config Filename does not exist!!" << std::endl;
    return kStartFailed;
  }
  if (read_Configuration(argv[argc - 1]) != 0) return kStartFailed;
  print_configuration();
  if (config.TYPE != 1) {
    std::cout << "Configuration File is not for DTARVINO Server" << std::endl;
    return kStartFailed;
  }
  // Refused before anything is made: a second server would destroy this
  // directory's result sets, and a server without dictionaries would fail
  // every request, CHECK_STATUS included.
  // Counted from before the lock, so that a stop in the dictionaries' load
  // ends it, and no loader outlives the server holding the lock.
  CountStopSignals(daemonMode);
  if (LockDatabaseDirectory() != 0) return kStartFailed;
  if (LoadDictionariesOnce() != 0)
    return stop_signals != 0 ? StartupStopped(false) : kStartFailed;
  listenfd = OpenListener();
  if (listenfd < 0) return kStartFailed;
  if (stop_signals != 0) return StartupStopped(false);
  if (logging_open(log_flag, u_log_flag) != 0) return kStartFailed;
  MapRevokeFlag();
  std::cout << (daemonMode ? "\n[MESSAGE] dTARVINO is starting in daemon mode.."
                           : "\n[MESSAGE] dTARVINO is starting in console mode..")
            << std::endl;
  if (My_daemon_init(daemonMode) != 0) {
    if (daemonMode) {
      std::cout << "[ERROR] Being Daemon failed.. Try to start in console mode.."
                << std::endl;
    }
    return kStartFailed;
  }
  if (stop_signals != 0) return StartupStopped(true);
  const int started = initiallize();
  if (stop_signals != 0) return StartupStopped(true);
  if (started != 0) {
    std::cout << "[ERROR] Parent initialize error!! " << std::endl;
    RemovePidFile();
    return kStartFailed;
  }
  // Keeps the XML platform up for the server's life, so each request process
  // parses at once instead of starting the platform again.
  static TarvinoDomParser platform;
  PrepareRequestProcesses();
  BatchConsoleLines();
  InstallHandlers();
  AcceptLoop();
}

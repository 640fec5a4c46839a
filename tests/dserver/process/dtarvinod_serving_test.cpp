// dtarvinod serving real connections: answers, access list, time-outs,
// logs, signals, the pid-file lock and daemon mode.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "common/ClientLIB.h"
#include "dserver/set_store_fixture.h"
#include "support/Loopback.h"
#include "dserver/Process.h"
#include "dserver/set_m.h"
#include "support/RunProgram.h"
#include "support/ServerHarness.h"
#include "support/ServerTestFiles.h"
#include "common/UniqueFd.h"

namespace {

// The tests run dtarvinod as a real process and watch it from outside: by its answers over
// loopback, its output, its log, its pid file and the signals sent to it. Most use the fixture,
// where Start has to come before anything that asks the server or reads its output. Output and log
// are written by other processes and may lag behind an answer, so the tests poll for them with
// WaitFor. The access list is also tested by a direct call, and daemon mode goes without the
// fixture because the launched process does not stay.
const std::string kProgram = BinPath("dtarvinod");

// A request that got no answer at all counts as not containing the part.
bool Has(const std::optional<std::string>& answer, const std::string& part) {
  return answer && answer->find(part) != std::string::npos;
}

// Alive and not a zombie waiting for its reaper.
bool Running(pid_t pid) {
  // The state letter stands two places after the parenthesis that closes the program name. The
  // name may itself contain parentheses or spaces, so the last one is looked for. Text without one
  // gives false.
  std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() &&
         stat[close + 2] != 'Z';
}

class DtarvinodServing : public ::testing::Test {
 protected:
  // A failed ASSERT here leaves only this method, not the test that called it. On a second call
  // the new server is started before the old RunningServer is destroyed, so a test that starts
  // twice has to end the first server itself.
  void Start(std::vector<std::string> options = {}, std::string extra = "") {
    ASSERT_EQ("", files_.dictionary_error());
    server_ = std::make_unique<RunningServer>(
        kProgram, files_.WriteConfig(extra), std::move(options));
    ASSERT_TRUE(server_->ready()) << server_->Output();
  }
  std::optional<std::string> AskKind(const std::string& kind,
                                     const char* from = nullptr) {
    return Ask(files_.port(), RequestText(kind), from);
  }
  std::string Log() const { return ReadText(files_.db() + "/tarvinod.log"); }
  // The pid of a request process once it says it is ready; 0 if none does.
  pid_t ReadyRequestProcess() {
    // The match refers to the characters of out, so out has to stay alive and unchanged until the
    // pid has been read from group 1. Each poll replaces out and searches again.
    std::smatch child;
    std::regex ready("Child\\[(\\d+)\\] has been ready");
    std::string out;
    if (!WaitFor([&] {
          out = server_->Output();
          return std::regex_search(out, child, ready);
        }))
      return 0;
    return std::stoi(child[1]);
  }

  // Declared before server_, so it is destroyed after it: the server's files outlast the server.
  ServerFiles files_;
  std::unique_ptr<RunningServer> server_;
};

TEST(AccessList, EntriesAndPatterns) {
  std::vector<AccessRight> list{{"127.0.0.1", true}, {"10.*", false},
                                {"192.168.1.*", false}, {".*", false},
                                {"172.16.0.9", false}};
  struct Row {
    const char* address;
    bool admitted;
  } rows[] = {
      {"127.0.0.1", true},    {"10.0.0.1", true},     {"10.1.2.3", true},
      {"100.0.0.1", false},   {"192.168.1.0", true},  {"192.168.1.255", true},
      {"192.168.10.1", false}, {"172.16.0.9", true},  {"172.16.0.90", false},
      {"8.8.8.8", false},     {"", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.admitted, AccessListAdmits(list, row.address)) << row.address;
  }
  // An entry that starts with ".*" admits nobody.
  EXPECT_FALSE(AccessListAdmits({{".*", false}, {".*.1", false}}, "10.0.0.1"));
}

TEST_F(DtarvinodServing, AnswersByKindAndAddress) {
  Start();
  auto status = AskKind("CHECK_STATUS");
  EXPECT_TRUE(Has(status, "<Process>CHECK_STATUS_RESPONSE</Process>")) << *status;
  EXPECT_TRUE(Has(status, "<Flag>TRUE</Flag>"));
  EXPECT_TRUE(Has(status, "<Service_Time>"));

  // Any client may ask for the status, but only the listed ones are served.
  EXPECT_TRUE(Has(AskKind("CHECK_STATUS", "127.0.0.2"), "<Flag>FALSE</Flag>"));
  // Refusal by address has its own code, -1104, apart from -1202 for an unknown kind and -1102 for
  // a body that cannot be read.
  auto refused = AskKind("RETRIEVE", "127.0.0.2");
  EXPECT_TRUE(Has(refused, "<Process>ERROR</Process>"));
  EXPECT_TRUE(Has(refused, "<Errcode>-1104</Errcode>"));

  // Kinds are compared exactly: another case or a trailing space makes a kind unknown.
  for (const char* kind : {"check_status", "CHECK_STATUS ", "DELETE_DOCUMENT"}) {
    EXPECT_TRUE(Has(AskKind(kind), "<Errcode>-1202</Errcode>")) << kind;
  }
  EXPECT_TRUE(Has(Ask(files_.port(), "this is no XML"),
                  "<Errcode>-1102</Errcode>"));
  // Every protocol version is served.
  EXPECT_TRUE(Has(Ask(files_.port(), RequestText("CHECK_STATUS", "9.9")),
                  "CHECK_STATUS_RESPONSE"));
}

// Markup that would cost the parser gigabytes or minutes is refused before
// parsing, answered -1102 and logged; a request is logged up to its first
// 64 KiB, then its length.
TEST_F(DtarvinodServing, PathologicalBodiesAreRefusedAndLoggedInPart) {
  Start({"-L"});
  auto repeat = [](const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
  };
  auto retrieve = [](const std::string& object) {
    return "<Message><Header><Version>3.1.30</Version></Header><Body>"
           "<Process>RETRIEVE</Process><Object>" +
           object + "</Object></Body></Message>";
  };
  struct Row {
    std::string body;
    std::string why;
  };
  // The bound is one node for each 16 bytes. This body has 13 bytes an element, 13000118 in all,
  // so 812507 nodes are allowed and a million are sent.
  const std::string dense = retrieve(repeat("<Table_Name/>", 1000000));
  // Here an element with its text takes 16 bytes, so the bound is 1000007 and the elements alone
  // would stay just within it. The texts, at half a node each, take the count over.
  const std::string texts = retrieve(repeat("<a>123456789</a>", 1000000));
  std::string names;
  // The large offset gives every name the same 13 digits. An element is then 17 bytes, just too
  // long for the node bound to stop it first, and the number of different names is what gets
  // refused.
  for (int i = 0; i < 100000; ++i)
    names += "<x" + std::to_string(1000000000000 + i) + "/>";
  names = retrieve(names);
  // Each row has to break its own bound and no earlier one, because the reason is compared too.
  // The row of 100 elements holds 25000 attributes but only 400000 bytes of values, and the last
  // row has 2097152 bytes in one value. Repeating the attribute name a is not well-formed XML, yet
  // the reason given is the count, since the check comes before parsing.
  const Row rows[] = {
      {dense, "more than " + std::to_string(dense.size() / 16) +
                  " markup nodes and attributes in " +
                  std::to_string(dense.size()) +
                  " bytes, two text nodes counting as one"},
      {texts, "more than " + std::to_string(texts.size() / 16) +
                  " markup nodes and attributes in " +
                  std::to_string(texts.size()) +
                  " bytes, two text nodes counting as one"},
      {names, "more than 1024 element names"},
      {retrieve("<Query" + repeat(" a=\"\"", 257) + "/>"),
       "more than 256 attributes in one element"},
      {retrieve(repeat("<a>", 300) + repeat("</a>", 300)),
       "more than 256 elements nested"},
      // Each element within its own bound: the message's total stops it.
      {retrieve(repeat("<Query" + repeat(" a=\"1234567890123456\"", 250) + "/>", 100)),
       "more than 10000 attributes"},
      {retrieve("<Query a=\"" + std::string(2 << 20, 'v') + "\"/>"),
       "more than 1048576 bytes of attribute values"},
  };
  for (const Row& row : rows) {
    EXPECT_TRUE(Has(Ask(files_.port(), row.body), "<Errcode>-1102</Errcode>"))
        << row.why;
    EXPECT_TRUE(WaitFor([&] {
      return Log().find("Message refused: " + row.why + "\n\n") !=
             std::string::npos;
    })) << row.why;
  }
  const std::string cut = "[request of " + std::to_string(rows[0].body.size()) +
                          " bytes, the first 65536 logged]\n\n";
  const std::string log = Log();
  EXPECT_NE(log.find(rows[0].body.substr(0, 65536) + "\n" + cut),
            std::string::npos);
  // The rows together send over 30 MB, so a log below 1 MiB shows that the cut applies to each
  // large body.
  EXPECT_LT(log.size(), 1u << 20);
  // A request within the bounds is logged whole and served.
  EXPECT_TRUE(Has(Ask(files_.port(), RequestText("CHECK_STATUS")),
                  "CHECK_STATUS_RESPONSE"));
  EXPECT_TRUE(WaitFor([&] {
    return Log().find(RequestText("CHECK_STATUS") + "\n\n") != std::string::npos;
  }));
}

TEST_F(DtarvinodServing, RequestProcessWritesItsLinesInTwoWholeBatches) {
  Start();
  ASSERT_TRUE(Has(AskKind("CHECK_STATUS"), "CHECK_STATUS_RESPONSE"));
  std::string out;
  // "test4" is the last line of the second batch, so once it is there both batches can be matched.
  // In the first pattern \1 requires the child to report the same descriptor number that was
  // accepted.
  ASSERT_TRUE(WaitFor([&] {
    out = server_->Output();
    return out.find("test4\n") != std::string::npos;
  }));
  // Before it waits for the request, and when it ends: nothing of another
  // process comes between the lines of one batch.
  EXPECT_TRUE(std::regex_search(
      out, std::regex(" Accept \\.\\.\\.: (\\d+)\n"
                      "\\[MESSAGE\\] Child\\[\\d+\\] has been ready\\.\\.\n"
                      " Child connfd \\.\\.\\.: \\1\n")))
      << out;
  EXPECT_TRUE(std::regex_search(
      out, std::regex("test receive Message\n<Process->CHECK_STATUS\n"
                      "Peer IP : 127\\.0\\.0\\.1\nservice_time=\\d+\n"
                      "test1\ntest2\ntest3\ntest4\n")))
      << out;
}

// The accept loop's own lines, written past stdio: each child's end said
// once, after the child's own lines, and the next wait announced after it.
TEST_F(DtarvinodServing, ParentWritesItsLinesInOrder) {
  Start();
  std::string out;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Has(AskKind("CHECK_STATUS"), "CHECK_STATUS_RESPONSE"));
    // Searching from the length of the previous output finds the end of this round's child and not
    // that of an earlier one.
    const std::size_t seen = out.size();
    ASSERT_TRUE(WaitFor([&] {
      out = server_->Output();
      return out.find(" terminated\nlistenfd : ", seen) != std::string::npos;
    })) << out;
  }
  std::smatch first;
  ASSERT_TRUE(std::regex_search(out, first, std::regex("listenfd : (\\d+)\n")))
      << out;
  // Each wait is announced with the same descriptor number, so the first such line serves as the
  // pattern for all the later ones.
  const std::string wait_line = first[0];
  const std::regex ready("\\[MESSAGE\\] Child\\[(\\d+)\\] has been ready\\.\\.\n");
  int children = 0;
  for (std::sregex_iterator it(out.begin(), out.end(), ready), end; it != end;
       ++it, ++children) {
    const std::string ended = "child " + (*it)[1].str() + " terminated\n";
    // The first and last occurrence being the same place proves that the line was written once.
    const std::size_t at = out.find(ended);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.rfind(ended), at) << out;
    EXPECT_EQ(out.compare(at + ended.size(), wait_line.size(), wait_line), 0)
        << out;
    // The requests were made one after another, so the first "test4" after a child's ready line is
    // that child's own last line.
    const std::size_t own_end =
        out.find("test4\n", static_cast<std::size_t>(it->position()));
    EXPECT_LT(own_end, at) << out;
  }
  EXPECT_EQ(3, children) << out;
}

TEST_F(DtarvinodServing, AccessListFromConfiguration) {
  Start({}, "<ACCESSLIST IP=\"127.0.0.*\"/>");
  EXPECT_TRUE(Has(AskKind("CHECK_STATUS", "127.0.0.2"), "<Flag>TRUE</Flag>"));
  // Only the refusal by address is ruled out; the RETRIEVE without any tables may still be
  // answered with another error.
  EXPECT_FALSE(Has(AskKind("RETRIEVE", "127.0.0.2"), "-1104"));
}

TEST_F(DtarvinodServing, SilentClientIsDroppedAndLogged) {
  Start({"-L"});
  UniqueFd silent = ConnectLoopback(files_.port());
  auto begin = std::chrono::steady_clock::now();
  char byte;
  // The read blocks until the server closes the connection. The lower limit below shows that it
  // waited for a time-out and did not drop the client at once.
  EXPECT_EQ(0, ::read(silent.get(), &byte, 1));  // closed, nothing sent
  auto waited = std::chrono::steady_clock::now() - begin;
  EXPECT_GE(waited, std::chrono::milliseconds(1500));
  EXPECT_LT(waited, kPatience);  // not the 180 s wait for a body
  EXPECT_TRUE(WaitFor([&] { return Log().find("Receive Message Error..\n\n") !=
                                   std::string::npos; }))
      << Log();
  EXPECT_NE(Log().find("[Child-Pid] : "), std::string::npos);
}

TEST_F(DtarvinodServing, ParallelRequestsLeaveWholeLogEntries) {
  Start({"-L"});
  const std::string padding(3000, 'x');
  std::vector<std::future<bool>> answers;
  for (int i = 0; i < 20; ++i) {
    // The number is captured by value because the loop changes it while the tasks run. The rest is
    // shared by reference and outlives them, as every future is waited for below.
    answers.push_back(std::async(std::launch::async, [&, i] {
      std::string text = "<Message><Header><Version>3.1.30</Version></Header>"
                         "<Body><Process>CHECK_STATUS</Process><Object>"
                         "</Object></Body><!--" + std::to_string(i) + padding +
                         "--></Message>";
      return Has(Ask(files_.port(), text), "CHECK_STATUS_RESPONSE");
    }));
  }
  for (auto& answer : answers) EXPECT_TRUE(answer.get());

  // Every entry whole: a start entry or a request entry, nothing between.
  std::string log = Log();
  // The day is padded with a blank, as ctime writes it, so both " 5" and "15" have to match.
  const std::regex time("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d "
                        "\\d\\d:\\d\\d:\\d\\d \\d{4}");
  const std::regex start("Child's pid : \\d+ - Start OK!!");
  const std::regex head("\\[Child-Pid\\] : \\d+");
  std::vector<std::string> lines;
  for (size_t at = 0, next; at < log.size(); at = next + 1) {
    next = log.find('\n', at);
    if (next == std::string::npos) next = log.size();
    lines.push_back(log.substr(at, next - at));
  }
  int starts = 0, requests = 0;
  // A start entry is two lines, time and pid. A request entry is four: pid, time, text and an
  // empty line. The index moves on by whole entries, so a line from another process in the middle
  // of one ends in FAIL.
  for (size_t i = 0; i < lines.size();) {
    if (i + 1 < lines.size() && std::regex_match(lines[i], time) &&
        std::regex_match(lines[i + 1], start)) {
      ++starts;
      i += 2;
    } else if (i + 3 < lines.size() && std::regex_match(lines[i], head) &&
               std::regex_match(lines[i + 1], time) &&
               lines[i + 2].find(padding + "--></Message>") != std::string::npos &&
               lines[i + 3].empty()) {
      ++requests;
      i += 4;
    } else {
      FAIL() << "broken entry at line " << i << ": " << lines[i].substr(0, 80);
    }
  }
  EXPECT_EQ(20, starts);
  EXPECT_EQ(20, requests);
}

TEST_F(DtarvinodServing, InterruptedChildLeavesParentServing) {
  Start();
  UniqueFd silent = ConnectLoopback(files_.port());
  const pid_t child = ReadyRequestProcess();
  ASSERT_NE(child, 0);
  // The signal goes to the request process alone. The parent has to keep serving, keep its pid
  // file and print no statistics, as those belong to its own stop.
  ASSERT_EQ(0, ::kill(child, SIGINT));
  char byte;
  EXPECT_EQ(0, ::read(silent.get(), &byte, 1));
  EXPECT_TRUE(Has(AskKind("CHECK_STATUS"), "CHECK_STATUS_RESPONSE"));
  EXPECT_TRUE(Exists(files_.pid_path()));
  EXPECT_EQ(std::string::npos, server_->Output().find("Statistics"));
}

TEST_F(DtarvinodServing, StopSignalsEndServerCleanly) {
  // SIGTERM (kill's default) and a closed terminal's SIGHUP take SIGINT's path.
  for (const int signo : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signo);
    // The three rounds share one directory and port, so each server has to be gone, with its pid
    // file, before the next one starts.
    Start({}, "<RESULTSET MAX_RESULT_SIZE=\"1000\" SET_SIZE=\"1000\" REUSE=\"TRUE\"/>");
    EXPECT_EQ(std::to_string(server_->pid()), ReadText(files_.pid_path()));
    EXPECT_EQ(0, server_->Interrupt(kPatience, signo));
    EXPECT_FALSE(Exists(files_.pid_path()));
    std::string out = server_->Output();
    EXPECT_NE(out.find("################## Statistics #################\n"
                       "Total Work Count : 0\n"
                       "###############################################\n"
                       "[MESSAGE]:tarvinod has been terminated clearly..\n"),
              std::string::npos)
        << out;
    // The store was closed in order: the next start joins it.
    set_m store("sample", files_.db(), 0, true);
    // The starting value differs from the one expected, so a StartSetDB that left it untouched
    // would fail the test.
    SetDBStart how = SetDBStart::kRecovered;
    EXPECT_EQ(0, store.StartSetDB(true, &how));
    EXPECT_EQ(how, SetDBStart::kOpened);
    // The store has to be closed again here, because the next round's server opens it too.
    EXPECT_EQ(0, store.CloseSetDB());
  }
}

// A store an older build made is converted at a reuse, said once, and its
// sets are served; the next start finds nothing to say.
TEST_F(DtarvinodServing, ReuseConvertsAnOlderBuildsStoreAndSaysSoOnce) {
  WriteOlderBuildStore(files_.db(), "sample", "old key", MakeEntries(7, 30),
                       "1,5,0;");
  const std::string reuse = "<RESULTSET REUSE=\"TRUE\"/>";
  const std::string converted =
      "[MESSAGE] The result-set store was made by an older dTARVINO; it was "
      "converted, with every set kept\n";
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "first start" : "second start");
    Start({}, reuse);
    const std::string out = server_->Output();
    // Compared with first, so the message is required on the first start and forbidden on the
    // second.
    EXPECT_EQ(out.find(converted) != std::string::npos, first) << out;
    EXPECT_EQ(out.find("inconsistent"), std::string::npos) << out;
    ClientLIB client("127.0.0.1", files_.port(), false);
    Cparameter_t which, info;
    which.SET_ID = 1;
    EXPECT_EQ(client.Request("GET_SET_INFO", which, info), 0) << info.ERRMSG;
    EXPECT_EQ(info.TOTAL_DF, 30u);
    EXPECT_EQ(info.ESTIMATED_TOTAL_DF, 9u);
    // A stop in good order is needed before the second start, which opens the same store on the
    // same port.
    EXPECT_EQ(0, server_->Interrupt());
  }
}

TEST_F(DtarvinodServing, StopEndsAStuckRequestProcess) {
  Start();
  // A client that connects and never sends: its request process waits.
  UniqueFd silent = ConnectLoopback(files_.port());
  const pid_t child = ReadyRequestProcess();
  // Once stopped by SIGSTOP, the process does not act on SIGINT or SIGTERM until it is continued,
  // so a polite signal alone cannot end it. SIGKILL works even then.
  ASSERT_NE(child, 0);
  ::kill(child, SIGSTOP);
  EXPECT_EQ(0, server_->Interrupt());
  EXPECT_FALSE(Exists(files_.pid_path()));
  // Signal 0 is not delivered and only asks whether the process exists. A zombie still exists, so
  // the child has to be reaped as well as killed.
  EXPECT_NE(::kill(child, 0), 0) << "the request process lives on";
}

TEST_F(DtarvinodServing, PidFileWriteLockHoldsHandledRequestsOnly) {
  Start();
  // A write lock held by another process, as an operator's tool would.
  int ready[2];
  ASSERT_EQ(0, ::pipe(ready));
  // Record locks belong to a process and never conflict with its own, so the lock is held by a
  // separate one. It reports through the pipe and then sleeps until it is killed.
  pid_t holder = ::fork();
  if (holder == 0) {
    int fd = ::open(files_.pid_path().c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ::fcntl(fd, F_SETLKW, &lock);
    ::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char byte;
  // Blocks until the holder has gone past its lock call, so the request below cannot get in first.
  ASSERT_EQ(1, ::read(ready[0], &byte, 1));
  ::close(ready[0]);
  ::close(ready[1]);

  // Asked from another thread because the request is meant to hang while the lock is held.
  // CHECK_STATUS has to get through in the meantime.
  auto held = std::async(std::launch::async, [&] { return AskKind("RETRIEVE"); });
  EXPECT_EQ(std::future_status::timeout,
            held.wait_for(std::chrono::milliseconds(800)));
  EXPECT_TRUE(Has(AskKind("CHECK_STATUS"), "CHECK_STATUS_RESPONSE"));
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  // The kernel drops the holder's lock when it dies, which lets the waiting request go on. What it
  // answers does not matter here, only that it is answered.
  EXPECT_EQ(std::future_status::ready, held.wait_for(kPatience));
  EXPECT_TRUE(held.get().has_value());
}

TEST(DtarvinodDaemon, DetachesWithStandardStreamsOnDevNull) {
  ServerFiles files;
  // The launched process ends with status 0 while the daemon lives on as another process, so its
  // pid has to come from the pid file, read only after it has answered.
  ProgramResult launch = RunProgram(kProgram, {"-D", files.WriteConfig()});
  EXPECT_EQ(0, launch.exit_status);
  EXPECT_NE(launch.out.find("[MESSAGE] dTARVINO is starting in daemon mode.."),
            std::string::npos);
  ASSERT_TRUE(WaitFor([&] { return Has(Ask(files.port(), RequestText("CHECK_STATUS")),
                                       "CHECK_STATUS_RESPONSE"); }));
  pid_t daemon = std::stoi(ReadText(files.pid_path()));
  for (int fd = 0; fd <= 2; ++fd) {
    char target[64] = {};
    std::string link = "/proc/" + std::to_string(daemon) + "/fd/" + std::to_string(fd);
    // readlink adds no terminating zero. The zeroed array and the size less one make sure there is
    // one.
    ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0) << link;
    EXPECT_STREQ("/dev/null", target) << fd;
  }
  EXPECT_NE(daemon, ::getsid(0));
  ASSERT_EQ(0, ::kill(daemon, SIGINT));
  EXPECT_TRUE(WaitFor([&] { return !Exists(files.pid_path()); }));
  // The daemon is not this process's child and cannot be waited for, so /proc is polled, and a
  // zombie counts as ended.
  EXPECT_TRUE(WaitFor([&] { return !Running(daemon); }));
}

}  // namespace

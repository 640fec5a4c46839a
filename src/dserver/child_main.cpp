#include <malloc.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <string>

#include "common/Cparameter_t.h"
#include "common/EndProcess.h"
#include "IDX/IDX.2001/IDX.h"
#include "dserver/Process.h"
#include "dserver/RequestProcesses.h"
#include "common/Message.h"
#include "dserver/ServerConfig.h"
#include "dserver/ServerLog.h"
#include "dserver/StopSignals.h"
#include "common/StringUtil.h"
#include "common/TarvinoError.h"
#include "common/Transport.h"
#include "common/UniqueFd.h"
#include "common/calmiliclock.h"
#include "dserver/child_main.h"
#include "dserver/dtarvinod.h"
#include "dserver/set_m.h"

// Each request process loads, or attaches where they are shared already,
// the analyser's dictionaries below TARVINO_ROOT. A fatal dictionary error
// ends the request process with the loader's status, its lines written.
int Initialize() {
  const int result = IDX_InitIDX(config.TARVINO_ROOT.c_str());
  if (const int end = IDX_DictionaryEndStatus(); end != 0) EndProcess(end);
  return result;
}

int Close() {
  IDX_CloseIDX();
  if (dsetm) dsetm->LeaveSetDB();
  return 0;
}

namespace {

// The size from which a request process's allocations are mappings of
// their own.
constexpr int kLargeBlock = 1 << 20;

// "ERROR" for an answer with an error, else the kind and "_RESPONSE".
std::string ReplyName(const std::string& kind, const Cparameter_t& answer) {
  if (answer.ERRCODE != 0) return "ERROR";
  std::string name = kind;
  StringUtil::TrimString(name, " \t\n");
  return name + "_RESPONSE";
}

// Reads the request, runs it and writes the answer: the answer's text.
// Throws what a handler or the writer throws (std::bad_alloc above all).
std::string Serve(pid_t pid, std::string& text) {
  // Read with the distributed flag: every protocol version is served.
  Message message(true);
  Cparameter_t request;
  Cparameter_t answer;
  int parsed = message.ParseMessage(text.c_str(), "XML_BUFFER");
  std::string().swap(text);
  const std::string kind = message.body.process;
  if (parsed != 0) {
    if (!message.refused.empty()) child_log_write_refused(pid, message.refused);
    answer.ERRCODE = -1102;
    answer.ERRMSG = TarvinoError::GetErrorMsg(answer.ERRCODE);
  } else {
    message.TakeParameter(request);
    timeval times[2];
    ::gettimeofday(&times[0], nullptr);
    int result = Process(kind, request, answer);
    if (result != 0) {
      std::cout << "[ERROR] Processing Error..(" << result << ")" << std::endl;
    }
    ::gettimeofday(&times[1], nullptr);
    answer.SERVICE_TIME = calmiliclock(times);
    std::cout << "service_time=" << answer.SERVICE_TIME << std::endl;
  }

  message.body.process = ReplyName(kind, answer);
  std::cout << "test1" << std::endl;
  message.AssembleMessage(answer);
  std::cout << "test2" << std::endl;
  std::string out;
  message.GetOutdata(out);
  return out;
}

// The answer when serving threw: by then the request, its records and its
// partial answer are released, so this small record can still be written.
std::string FailureAnswer(int32_t code) {
  std::cout << "[ERROR] Request failed..(" << code << ")" << std::endl;
  Cparameter_t answer;
  answer.ERRCODE = code;
  answer.ERRMSG = TarvinoError::GetErrorMsg(code);
  Message message(true);
  message.body.process = "ERROR";
  message.AssembleMessage(answer);
  std::string out;
  message.GetOutdata(out);
  return out;
}

// Dictionaries held up past their bound by another process's lock: the
// request is answered with the indexer's error, not served without them.
std::string LockBusyAnswer(pid_t pid, int32_t code) {
  const std::string& line = IDX_DictionaryLockBusy();
  std::cout << "[ERROR] " << line << std::endl;
  child_log_write_unserved(pid, line);
  return FailureAnswer(code);
}

}  // namespace

void PrepareRequestProcesses() {
  // The parsers the priming used wait idle in their pool, and a request
  // process's message takes one: a parser that has parsed before has its
  // scanner, readers and caches built, so the request process writes (and
  // copies) far fewer pages than with one that never parsed.
  PrimeRequestPath();
  // Most requests look no word up: their processes attach the dictionaries
  // without writing the tables a lookup would need.
  IDX_DeferDictionaryTables();
  // The time zone is read once here: a request process that logs then
  // inherits it instead of reading /etc/localtime again.
  ::tzset();
  // The member threads of a request process allocate from its one heap
  // instead of each from an arena of its own, every page of which would be
  // one more to fault in; they spend their time waiting for members, not in
  // the allocator.
  ::mallopt(M_ARENA_MAX, 1);
  // Free heap pages go back to the system: a request process then writes
  // fresh pages instead of copying the parent's.
  ::malloc_trim(0);
}

void PrimeRequestPath() {
  // Flushing the error stream binds, on first use, the library symbols
  // EndProcess needs (the stream's tie and its unit-buffer check); bound
  // here, once, they spare every request process a symbol lookup through
  // all the loaded libraries, which costs more than the rest of a small
  // request.
  std::cerr.flush();
  // A request process prints numbers through std::cout, which the parent's
  // loop no longer does, and reads the clock when its request is slow to
  // come: both library paths are bound here instead.
  std::ostringstream number;
  number << ::getpid();
  (void)std::chrono::steady_clock::now();
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  UniqueFd client(ends[0]);
  UniqueFd server(ends[1]);
  std::string text;
  {
    Message ask(true);
    ask.body.process = "CHECK_STATUS";
    ask.AssembleMessage(Cparameter_t());
    ask.GetOutdata(text);
  }
  if (Send_Message(text, client.get()) < 0) return;
  std::optional<std::string> received = Receive_Message(server.get(), true);
  if (!received) return;
  Message message(true);
  if (message.ParseMessage(received->c_str(), "XML_BUFFER") != 0) return;
  Cparameter_t request;
  Cparameter_t answer;
  message.GetParameter(request);
  answer.FLAG = true;
  message.body.process = ReplyName(message.body.process, answer);
  message.AssembleMessage(answer);
  message.GetOutdata(text);
  if (Send_Message(text, server.get()) >= 0) Receive_Message(client.get(), true);
}

void child_main(int connfd) {
  const int init = Initialize();
  pid_t pid = ::getpid();
  std::cout << "[MESSAGE] Child[" << pid << "] has been ready.." << std::endl;
  std::cout << " Child connfd ...: " << connfd << std::endl;
  // Lines so far go out together before the wait; the rest when the
  // process ends.
  std::fflush(stdout);

  // The request's end times are fixed here, once: 2 s for its header, then
  // RequestBodyTimeout for its whole body, however the client paces it.
  const ReceiveLimits limits{kQuickReceive.header, RequestBodyTimeout(),
                             kQuickReceive.max_body};
  std::optional<std::string> text = Receive_Message(connfd, limits);
  std::cout << "test receive Message" << std::endl;
  if (!text) {
    child_log_write_error(pid);
    ::close(connfd);
    Close();
    EndProcess(0);
  }
  // The request is in: from here it is owed an answer, which a stop lets
  // this process give.
  HoldStopSignals();
  child_log_write_received(pid, *text);
  // A large request passes through several large buffers one after another
  // (its text, its record, member texts and answers, the answer's text),
  // some in the fan-out's threads: each goes back to the system when freed,
  // instead of staying resident in a heap or a thread's arena.
  ::mallopt(M_MMAP_THRESHOLD, kLargeBlock);

  std::string out;
  if (init != 0 && !IDX_DictionaryLockBusy().empty()) {
    out = LockBusyAnswer(pid, init);
  } else {
    try {
      out = Serve(pid, *text);
    } catch (const std::bad_alloc&) {
      out = FailureAnswer(-2907);
    } catch (...) {
      out = FailureAnswer(-2999);
    }
  }
  text.reset();
  std::cout << "test3" << std::endl;
  // The answer has one end time, as the request had: a client that stops
  // reading loses it then, and this process ends instead of waiting on it.
  Send_Message(out, connfd,
               std::chrono::steady_clock::now() + RequestBodyTimeout());
  ::close(connfd);
  std::cout << "test4" << std::endl;
  Close();
  EndProcess(set_m::environment_failed() ? kStoreFailedStatus : 0);
}

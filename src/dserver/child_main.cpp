#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "Cparameter_t.h"
#include "EndProcess.h"
#include "Process.h"
#include "RequestCodec.h"
#include "ServerConfig.h"
#include "ServerLog.h"
#include "TarvinoError.h"
#include "Transport.h"
#include "calmiliclock.h"
#include "dtarvinod.h"

// The indexer joins here once it lands: each request process loads or
// attaches the analyser's dictionaries below TARVINO_ROOT.
int Initialize() { return 0; }
int Close() { return 0; }

void child_main(int connfd) {
  Initialize();
  Cparameter_t request;
  Cparameter_t answer;
  pid_t pid = ::getpid();
  std::cout << "[MESSAGE] Child[" << pid << "] has been ready.." << std::endl;
  std::cout << " Child connfd ...: " << connfd << std::endl;

  std::optional<std::string> text = Receive_Message(connfd, true);
  std::cout << "test receive Message" << std::endl;
  if (!text) {
    child_log_write_error(pid);
    ::close(connfd);
    Close();
    EndProcess(0);
  }
  child_log_write_start();
  child_log_write_indata(pid, *text);

  request.clear();
  answer.clear();
  std::string kind;
  int parsed = ParseRequest(*text, kind, request);
  text.reset();
  if (parsed != 0) {
    answer.ERRCODE = -1102;
    answer.ERRMSG = TarvinoError::GetErrorMsg(answer.ERRCODE);
  } else {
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

  std::cout << "test1" << std::endl;
  std::string out = AssembleAnswer(ReplyName(kind, answer), answer);
  std::cout << "test2" << std::endl;
  std::cout << "test3" << std::endl;
  Send_Message(out, connfd);
  ::close(connfd);
  std::cout << "test4" << std::endl;
  Close();
  EndProcess(0);
}

// The request process itself, forked from the test as dtarvinod forks it:
// what it answers when serving a request throws.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <new>
#include <stdexcept>
#include <string>

#include "common/Transport.h"
#include "dserver/PLOX_t.h"
#include "dserver/ServerConfig.h"
#include "dserver/dRequest_t.h"
#include "dserver/child_main.h"
#include "support/Loopback.h"
#include "support/ServerHarness.h"
#include "support/ServerTestFiles.h"

namespace {

int ThrowBadAlloc(pthread_t*, void* (*)(void*), void*) {
  throw std::bad_alloc();
}
int ThrowOther(pthread_t*, void* (*)(void*), void*) {
  throw std::runtime_error("handler fault");
}

// A handler that runs out of memory (or throws anything else) midway still
// gets its client an ERROR answer, and the process ends as after any request.
TEST(DtarvinodChild, AHandlerThatThrowsIsAnsweredWithAnErrorRecord) {
  ServerFiles files;
  ASSERT_EQ("", files.dictionary_error());
  config.TARVINO_ROOT = files.root();
  config.PID_PATH = files.pid_path();
  config.ACCESSLIST = {{"127.0.0.1", true}};
  WriteText(config.PID_PATH, "1");
  server_info_t member;
  member.SERVER_ID = 1;
  member.IP_ADDRESS = "127.0.0.1";
  member.PORT = ClosedPort();
  plox.members[member.SERVER_ID] = member;
  // GET_DOCUMENTS_WITH_IDS for one document of member 1: the handler's
  // fan-out throws where it would start its thread.
  const std::string request =
      "<Message><Header><Version>3.1.30</Version></Header><Body><Process>"
      "GET_DOCUMENTS_WITH_IDS</Process><Object><Document><Document_Id>1"
      "</Document_Id><Table_Id>1</Table_Id><Server_Id>1</Server_Id>"
      "</Document></Object></Body></Message>";

  struct Row {
    ThreadCreateHook hook;
    const char* errcode;
  };
  for (const Row& row : {Row{ThrowBadAlloc, "<Errcode>-2907</Errcode>"},
                         Row{ThrowOther, "<Errcode>-2999</Errcode>"}}) {
    SCOPED_TRACE(row.errcode);
    LoopbackListener listener = ListenLoopback();
    const pid_t child = ::fork();
    if (child == 0) {
      set_thread_create_hook(row.hook);
      UniqueFd connection = AcceptOne(listener.fd.get());
      child_main(connection.release());
    }
    std::optional<std::string> answer = Ask(listener.port, request);
    int status = -1;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(answer.has_value());
    EXPECT_NE(answer->find("<Process>ERROR</Process>"), std::string::npos)
        << *answer;
    EXPECT_NE(answer->find(row.errcode), std::string::npos) << *answer;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  plox.members.clear();
}

}  // namespace

// The fan-out: runs every member request of a list at once, one POSIX thread
// each through its own ClientLIB connection, and returns when all have ended.
// After a search a thread also fetches the member's hits (at most
// MAX_RESULT_SIZE), one fetch at a time per process. One fan-out at a time
// per process; the caller reads the records only after `retrieve` returns.
#ifndef TARVINO_DSERVER_DREQUEST_T_H_
#define TARVINO_DSERVER_DREQUEST_T_H_

#include <pthread.h>

#include <cstddef>
#include <string>
#include <vector>

#include "common/SocketIO.h"
#include "dserver/dt_Request_t.h"

// The most member requests one fan-out runs.
inline constexpr std::size_t MAX_DSERVERS = 256;

class dRequest_t {
 public:
  // 0 when every request ran; 1 when the list holds more than MAX_DSERVERS,
  // or when the members' texts together would pass the message cap
  // (kMaxRequestBody), after a line naming the sizes (either way nothing is
  // sent); otherwise the nonzero result of the thread creation that failed
  // (the threads started before it are joined, the records after it keep
  // their empty answers).
  // Every exchange ends by TIMEOUT after the call (MemberTimeout): a member
  // still connecting, answering or sending its hits then has failed with
  // -1007, and the other members' answers stand.
  static int retrieve(std::vector<dt_Request_t>& requests);
  // The same with the fan-out's end time given. With `query`, that text is
  // the QUERY of every member request, held once: each member's text is
  // written with it, whatever the record's own QUERY holds (left empty by
  // the builders), and the text comes back unchanged.
  static int retrieve(std::vector<dt_Request_t>& requests, SteadyTime end,
                      std::string* query = nullptr);
};

// The largest member answer the fan-out and the start-up read: the limit of
// every message a server reads (kMaxRequestBody). A larger answer is refused
// unread and fails its member (-1004).
std::size_t MemberAnswerCap();

// The thread body for one record (a dt_Request_t*): writes only that record.
void* request_retrieve(void* record);

// Test seam: when set, the fan-out calls it instead of pthread_create.
using ThreadCreateHook = int (*)(pthread_t*, void* (*)(void*), void*);
void set_thread_create_hook(ThreadCreateHook hook);

#endif  // TARVINO_DSERVER_DREQUEST_T_H_

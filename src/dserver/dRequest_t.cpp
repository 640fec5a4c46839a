#include "dserver/dRequest_t.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <iostream>
#include <mutex>

#include "common/ClientLIB.h"
#include "dserver/MergeResults.h"
#include "dserver/ServerConfig.h"
#include "common/TarvinoError.h"
#include "common/Transport.h"

namespace {

struct ThreadEntry {
  pthread_t thread{};
  std::atomic<bool> done{false};
  // The member's request text, written before the threads start and
  // released once sent; `written` is the writing's status (nonzero: the
  // answer holds why nothing is sent).
  std::string text;
  int written = 0;
};

// The request process's thread table, reused by every fan-out.
std::array<ThreadEntry, MAX_DSERVERS> threads;
unsigned thread_count = 0;

// Serialises the hit fetches: at most one bulk fetch is in flight per
// process, while the searches themselves run side by side.
std::mutex p_lock;

// Serialises the reading of the members' answers: the tree of one answer at
// a time, however many arrive together.
std::mutex answer_lock;

// The end time of the fan-out in progress, set before its threads start:
// every exchange of every member, fetches included, is over by then.
SteadyTime fanout_end = kNoEnd;

ThreadCreateHook g_create_hook = nullptr;

int CreateThread(pthread_t* thread, void* (*body)(void*), void* arg) {
  if (g_create_hook != nullptr) return g_create_hook(thread, body, arg);
  return pthread_create(thread, nullptr, body, arg);
}

void MarkServer(std::vector<Cdocument_t>& documents, int32_t server_id) {
  for (Cdocument_t& document : documents)
    document.Server_Id = static_cast<int16_t>(server_id & 0xFFFF);
}

void RunRequest(dt_Request_t& r, ThreadEntry& entry, SteadyTime end) {
  ClientLIB client(r.host, r.port, true);
  client.max_answer_body = MemberAnswerCap();
  std::cout << "REQUEST=" << r.request_name << std::endl;
  usleep(1);
  if (entry.written != 0) return;
  std::string reply;
  if (client.Exchange(std::move(entry.text), reply, r.response, end) != 0)
    return;
  {
    std::lock_guard<std::mutex> hold(answer_lock);
    if (client.ReadAnswer(r.request_name, std::move(reply), r.response) != 0)
      return;
  }

  if (r.request_name == "GET_DOCUMENTS_WITH_IDS") {
    MarkServer(r.response.DOCUMENT, r.server_id);
    std::cout << "request_retrieve() doc size=" << r.response.DOCUMENT.size()
              << std::endl;
    return;
  }
  // The search handler marks the document groups itself.
  if (r.request.INTEGRATE.Is_Used) return;

  // Fetch the member's hits from its own set, from the first on.
  r.request.SET_ID = r.response.SET_ID;
  r.request.START_POSITION = 0;
  r.request.COUNTER = static_cast<uint32_t>(
      std::min<std::size_t>(r.response.TOTAL_DF, MaxResultSize()));
  const uint32_t estimated = r.response.ESTIMATED_TOTAL_DF;
  if (r.response.TOTAL_DF != 0) {
    std::lock_guard<std::mutex> hold(p_lock);
    if (client.Request("GET_BULK_DOCUMENTS_FROM_RESULT", r.request,
                       r.response, end) != 0)
      return;
  }
  r.response.ESTIMATED_TOTAL_DF = estimated;
  r.response.TOTAL_DF = static_cast<uint32_t>(r.response.DOCUMENT.size());
  r.response.SET_ID = r.request.SET_ID;
  MarkServer(r.response.DOCUMENT, r.server_id);
}

}  // namespace

std::size_t MemberAnswerCap() {
  // A member's answer is a message the server reads like any other: how
  // large one document may be is the member's business, not the number of
  // documents asked for.
  return kMaxRequestBody;
}

void set_thread_create_hook(ThreadCreateHook hook) { g_create_hook = hook; }

void* request_retrieve(void* record) {
  auto* r = static_cast<dt_Request_t*>(record);
  ThreadEntry& entry = threads[static_cast<std::size_t>(r->index)];
  try {
    RunRequest(*r, entry, fanout_end);
  } catch (...) {
    // Out of memory inside one member's exchange: that member failed.
    r->response.ERRCODE = -7013;
    r->response.ERRMSG = TarvinoError::GetErrorMsg(r->response.ERRCODE);
  }
  std::string().swap(entry.text);
  entry.done = true;
  return nullptr;
}

namespace {

// Writes every member's text into its thread entry, the shared query lent
// to each record while its text is written. False after the line naming
// the sizes when the texts together pass the message cap: the texts written
// so far are released and no member is asked.
bool WriteMemberTexts(std::vector<dt_Request_t>& requests, std::string* query) {
  const auto refuse = [&](std::size_t volume) {
    std::cout << "# of Requests are over the message size: "
              << requests.size() << " member requests take at least " << volume
              << " bytes, more than " << kMaxRequestBody << ".." << std::endl;
    return false;
  };
  // Every member's text carries the query in Base64: when that alone is too
  // much, nothing need be written to know it.
  if (query != nullptr) {
    const std::size_t each = (query->size() + 2) / 3 * 4;
    if (each * requests.size() > kMaxRequestBody)
      return refuse(each * requests.size());
  }
  std::size_t volume = 0;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    dt_Request_t& r = requests[i];
    ThreadEntry& entry = threads[i];
    if (query != nullptr) r.request.QUERY.swap(*query);
    entry.written = ClientLIB(r.host, r.port, true)
                        .WriteRequest(r.request_name, r.request, entry.text,
                                      r.response);
    if (query != nullptr) r.request.QUERY.swap(*query);
    volume += entry.text.size();
    if (volume > kMaxRequestBody) {
      for (std::size_t j = 0; j <= i; ++j) std::string().swap(threads[j].text);
      return refuse(volume);
    }
  }
  return true;
}

}  // namespace

int dRequest_t::retrieve(std::vector<dt_Request_t>& requests) {
  return retrieve(requests, std::chrono::steady_clock::now() + MemberTimeout());
}

int dRequest_t::retrieve(std::vector<dt_Request_t>& requests, SteadyTime end,
                         std::string* query) {
  if (requests.size() > MAX_DSERVERS) {
    std::cout << "# of Requests are over the MAX_DSERVERS.." << std::endl;
    return 1;
  }
  // Every text is written, and the volume known, before any member is asked.
  if (!WriteMemberTexts(requests, query)) return 1;
  fanout_end = end;
  thread_count = 0;
  int result = 0;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    // The thread finds its table entry by the record's index.
    requests[i].index = static_cast<int32_t>(i);
    threads[i].done = false;
    result = CreateThread(&threads[i].thread, request_retrieve, &requests[i]);
    std::cout << "i:" << i << " thread id:" << result << std::endl;
    if (result != 0) {
      std::cout << "Thread create error!!" << std::endl;
      for (std::size_t j = i; j < requests.size(); ++j)
        std::string().swap(threads[j].text);
      break;
    }
    ++thread_count;
  }
  for (unsigned i = 0; i < thread_count; ++i) {
    const int joined = pthread_join(threads[i].thread, nullptr);
    std::cout << "i:" << i << " Join:" << joined << std::endl;
  }
  return result;
}

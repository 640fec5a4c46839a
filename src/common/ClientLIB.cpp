/*
 * Carries out one request to a search server in three steps: the request record becomes message
 * text, the text goes out on a fresh connection and the reply comes back, and the reply is read
 * into the answer record. Request runs them in that order and stops at the first nonzero status,
 * with the error already placed in the answer. Texts are moved from step to step and released
 * early, so that large ones do not pile up in memory. Expanding a query with synonyms is separate
 * and needs no server address.
 */
#include "common/ClientLIB.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

#include "common/Dictionary.h"
#include "common/ParseBulkResultDocuments.h"
#include "common/TcpSocket.h"
#include "common/Transport.h"
#include "common/UniqueFd.h"

namespace {

// The client's own texts for its codes; callers match them, so they differ
// from the catalogue's texts for the same codes on purpose.
struct ClientError {
  int32_t code;
  const char* message;
};
constexpr ClientError kInvalidParameter{-1005, "Invalid Parameter"};
constexpr ClientError kConnectTimedOut{-1010, "Server maybe Busy"};
constexpr ClientError kConnectFailure{-1001, "Connect Failure"};
constexpr ClientError kSocketError{-1002, "Socket Error"};
constexpr ClientError kNoAnswer{-1007,
                                "Message Exchanging Error (Server maybe down)"};
constexpr ClientError kVersionRefused{
    -1009, "Protocol Version is not matchable with peer"};
constexpr ClientError kBadAnswer{-1004, "Server Message Error"};
constexpr ClientError kNotCopied{-1008,
                                 "Unavailable copying from XML Parsing Tree"};

// Sets only the two error fields and hands the status back, so a failing step can return in one
// statement; whatever else the answer held stays.
int Fail(Cparameter_t& answer, const ClientError& error, int status) {
  answer.ERRCODE = error.code;
  answer.ERRMSG = error.message;
  return status;
}

// Kinds whose request is meaningless without a table; only two of them have
// ever said so on the console.
struct TableCheck {
  const char* kind;
  bool printed;
};
constexpr TableCheck kNeedTables[] = {
    {"GET_TABLE_INFO", true},
    {"RETRIEVE", true},
    {"RETRIEVE_SIMILAR_DOCUMENTS", false},
    {"GET_DOCUMENTS_WITH_PRIMARY_KEY", false},
};

}  // namespace

ClientLIB::ClientLIB() = default;

// Only stores the address; the connection is opened anew in each Exchange.
ClientLIB::ClientLIB(const std::string& host_, const int& port_,
                     const bool& distributed_)
    : host(host_), port(port_), distributed(distributed_) {}

ClientLIB::~ClientLIB() = default;

ClientLIB& ClientLIB::SetAddress(const std::string& host_, int port_) {
  host = host_;
  port = port_;
  return *this;
}

std::string ClientLIB::getVersion() { return Message::kProtocolVersion; }

int ClientLIB::ExpandQuery(const std::string& fileName, std::string& query,
                           const std::vector<int>& levels) {
  // The file is read afresh on each call; no dictionary is kept in the handle.
  Dictionary dictionary;
  const int status = dictionary.read(fileName);
  if (status != 0) return status;
  return dictionary.expand(query, levels);
}

int ClientLIB::Request(std::string kind, const Cparameter_t& request,
                       Cparameter_t& answer) {
  return Request(std::move(kind), request, answer, kNoEnd);
}

int ClientLIB::Request(std::string kind, const Cparameter_t& request,
                       Cparameter_t& answer, SteadyTime end) {
  std::string text;
  if (int status = WriteRequest(kind, request, text, answer)) return status;
  std::string reply;
  if (int status = Exchange(std::move(text), reply, answer, end)) return status;
  return ReadAnswer(kind, std::move(reply), answer);
}

int ClientLIB::WriteRequest(const std::string& kind,
                            const Cparameter_t& request, std::string& text,
                            Cparameter_t& answer) const {
  for (const TableCheck& check : kNeedTables) {
    // The whole kind must match: RETRIEVE with an empty TABLE_NAME prints the line and gives
    // status 1 with -1005, while a kind not in the list goes through unchecked.
    if (kind == check.kind && request.TABLE_NAME.empty()) {
      if (check.printed) std::puts("parameter error");
      return Fail(answer, kInvalidParameter, 1);
    }
  }
  Message writer(distributed);
  writer.body.process = kind;
  writer.AssembleMessage(request);
  writer.GetOutdata(text);
  return 0;
}

int ClientLIB::Exchange(std::string text, std::string& reply,
                        Cparameter_t& answer, SteadyTime end) {
  UniqueFd conn(TCP_Con(host, port, source_address, end));
  if (!conn) {
    // Saved at once, since the console output below may change errno.
    int err = errno;
    // Both time limits show up as -2 with ETIMEDOUT, so the clock tells them apart. This test must
    // come before the next one, or a caller's expired end would be reported as status 2 instead of
    // 3.
    if (conn.get() == -2 && err == ETIMEDOUT &&
        std::chrono::steady_clock::now() >= end) {
      // The caller's time ran out, not the connect's own limit.
      std::puts("Exchange Message Error..");
      return Fail(answer, kNoAnswer, 3);
    }
    if (conn.get() == -2 && err == ETIMEDOUT) {
      std::puts("connect time out");
      return Fail(answer, kConnectTimedOut, 2);
    }
    if (conn.get() == -2) {
      std::printf("ERROR : %d\n", err);
      return Fail(answer, kConnectFailure, 2);
    }
    std::puts("ERROR");
    return Fail(answer, kSocketError, 2);
  }

  ReceiveLimits limits = kClientReceive;
  limits.max_body = max_answer_body;
  // Cleared so that an EMSGSIZE left from earlier work cannot pass for an oversized answer.
  errno = 0;
  std::optional<std::string> received;
  if (Send_Message(text, conn.get(), end) >= 0) {
    // The request is not kept while its answer is awaited.
    std::string().swap(text);
    received = ReceiveAnswer(conn.get(), limits, end);
  }
  // Taken before the connection is closed, because closing may overwrite errno.
  const bool too_large = !received && errno == EMSGSIZE;
  conn.reset();
  std::string().swap(text);
  std::puts(" free out_data");
  if (too_large) {
    // The server answered; its answer is not one this handle may take in.
    std::puts("Message Size Error..");
    return Fail(answer, kBadAnswer, 4);
  }
  if (!received) {
    std::puts("Exchange Message Error..");
    return Fail(answer, kNoAnswer, 3);
  }
  reply = std::move(*received);
  return 0;
}

int ClientLIB::ReadAnswer(const std::string& kind, std::string reply,
                          Cparameter_t& answer) {
  // This kind has its own parser and does not use the message member.
  if (kind == "GET_BULK_DOCUMENTS_FROM_RESULT") {
    std::puts(" ParseBulk -->");
    ParseBulkResultDocuments(reply, answer);
    std::puts(" ParseBulk <--");
    return answer.ERRCODE != 0 ? 6 : 0;
  }
  // Whatever happens below, no message outlives this answer.
  struct Drop {
    // A reference to the member, so the reset at scope end covers the early error returns as well
    // as success.
    std::unique_ptr<Message>& m;
    ~Drop() { m.reset(); }
  } drop{message};
  message = std::make_unique<Message>(distributed);
  message->body.process = kind;
  int parsed = message->ParseMessage(reply.c_str(), "XML_BUFFER");
  // What the parse read is all that is kept of the answer from here on.
  std::string().swap(reply);
  if (parsed == 2) {
    std::puts("ff");
    return Fail(answer, kVersionRefused, 4);
  }
  if (parsed != 0) {
    std::puts("Message Parsing Error..");
    return Fail(answer, kBadAnswer, 4);
  }
  if (message->TakeParameter(answer) != 0) {
    std::puts("Get Parameter Error..");
    return Fail(answer, kNotCopied, 5);
  }
  // The exchange itself worked here; 6 passes on an error code found in the answer.
  return answer.ERRCODE != 0 ? 6 : 0;
}

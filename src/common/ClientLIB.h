// ClientLIB: the client side of the client protocol. One handle names a
// search server; Request performs one whole exchange on a new connection and
// reports every failure as a status 1-6 with ERRCODE/ERRMSG set in the
// answer (0: success). Never throws. A handle belongs to one thread at a
// time; handles in different threads share nothing.
#ifndef TARVINO_COMMON_CLIENTLIB_H_
#define TARVINO_COMMON_CLIENTLIB_H_

#include <memory>
#include <string>
#include <vector>

#include "common/Cparameter_t.h"
#include "common/Message.h"
#include "common/SocketIO.h"
#include "common/Transport.h"

class ClientLIB {
 public:
  ClientLIB();
  ClientLIB(const std::string& host, const int& port, const bool& distributed);
  ~ClientLIB();

  ClientLIB& SetAddress(const std::string& host, int port);

  // Status: 0 answer read, its ERRCODE 0; 1 a request that needs tables has
  // none; 2 no connection; 3 no answer; 4 answer unparsable, larger than
  // max_answer_body or its version refused; 5 answer not copied; 6 answer
  // read, its ERRCODE nonzero.
  // The request is only read; the answer is not cleared first.
  int Request(std::string kind, const Cparameter_t& request,
              Cparameter_t& answer);
  // The same, all of it done by `end`: a server still connecting or
  // answering then is a server that did not answer (status 3, -1007).
  int Request(std::string kind, const Cparameter_t& request,
              Cparameter_t& answer, SteadyTime end);

  // Request in its three steps, for a caller that writes its texts ahead or
  // reads answers one at a time. Each returns Request's status for what it
  // did, with the error in the answer.
  // Writes the request's message text: 0, or 1 for a kind that needs tables.
  int WriteRequest(const std::string& kind, const Cparameter_t& request,
                   std::string& text, Cparameter_t& answer) const;
  // Sends the text on a new connection and takes in the answer's text: 0, 2
  // or 3, or 4 for an answer larger than max_answer_body. The text is
  // released once sent.
  int Exchange(std::string text, std::string& reply, Cparameter_t& answer,
               SteadyTime end = kNoEnd);
  // Reads the answer's text into the answer record: 0, 4, 5 or 6. The text
  // is released once parsed.
  int ReadAnswer(const std::string& kind, std::string reply,
                 Cparameter_t& answer);

  static std::string getVersion();

  // Reads the synonym dictionary in its line form and expands `query` in
  // place with it (all levels when `levels` is empty): 0; -1 with the query
  // unchanged when the file cannot be read.
  int ExpandQuery(const std::string& fileName, std::string& query,
                  const std::vector<int>& levels);

  std::string host;
  int port = 0;
  // The message of the exchange in progress; empty between requests.
  std::unique_ptr<Message> message;
  bool distributed = false;
  // Local address to connect from; empty for any. Lets a tool appear as
  // another client to a server's access list.
  std::string source_address;
  // The largest answer body taken in; a frame announcing more is refused
  // unread (status 4, -1004). A server sets it for its members' answers.
  size_t max_answer_body = kMaxAnswerBody;
};

#endif  // TARVINO_COMMON_CLIENTLIB_H_

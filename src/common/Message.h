// Message: one message of the client protocol. Writes a process name and a
// Cparameter_t as the compact XML envelope (Message/Header/Version,
// Body/Process/Object) and reads one back, checking the sender's version.
// ParseMessage: 0, -1/-2 the text is not usable XML (a document type
// declaration included, or more markup than any message of the protocol
// holds: see MessageBounds.h), 1 a structural error, 2 a refused version.
// The parsed tree is released once its record is read. One object serves
// one side of one exchange, in one thread; never parsed or written twice.
#ifndef TARVINO_COMMON_MESSAGE_H_
#define TARVINO_COMMON_MESSAGE_H_

#include <xercesc/dom/DOMNode.hpp>

#include <string>
#include <string_view>

#include "common/Cparameter_t.h"
#include "common/TarvinoDomParser.h"

struct body_t {
  std::string process;  // request kind, answer name or "ERROR"
  std::string unused;   // part of the body that nothing reads or writes
};

class Message : public TarvinoDomParser {
 public:
  static constexpr const char* kProtocolVersion = "3.1.30";
  static constexpr const char* kDistributedSuffix = "_DTARVINO";

  Message();
  // With the distributed flag this side writes "3.1.30_DTARVINO" and
  // accepts every received version.
  explicit Message(bool distributed);

  // Writes the whole message for body.process; always 0 (an unknown process
  // name gets an empty Object after "Unknown Process Request").
  int AssembleMessage(const Cparameter_t& record);
  // Hands out everything written so far and starts the output afresh.
  int GetOutdata(std::string& text);
  // mode "XML_BUFFER" (text in memory) or "XML_FILE".
  int ParseMessage(const char* text, std::string mode);
  // 0 and a copy of what the last successful parse read; 1 before that.
  int GetParameter(Cparameter_t& record) const;
  // The same, handing the record over instead of copying it: a large
  // message is then held once. The message keeps an empty record.
  int TakeParameter(Cparameter_t& record);

  int printTabstring(std::string_view text);
  int processMessage(const xercesc::DOMNode* node);
  int processHeader(const xercesc::DOMNode* node);
  int processBody(const xercesc::DOMNode* node);
  int AssembleObjectRecursion(const Cparameter_t& record);
  int processParameter(const xercesc::DOMNode* object);

  // 0 when this side accepts `received`, else 2 after its line.
  int CheckVersion(const std::string& received) const;

  Cparameter_t parameter;
  bool parsed = false;
  std::string version;
  std::string received_version;
  body_t body;
  // Why the last ParseMessage refused the text before parsing it (a passed
  // limit of MessageBounds.h); empty otherwise.
  std::string refused;

 private:
  std::string out_;
};

#endif  // TARVINO_COMMON_MESSAGE_H_

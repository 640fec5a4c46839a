// The request process's view of the message envelope: reads a request text
// into its kind and record, and writes an answer under its reply name. Every
// request is read as the distributed server reads it, so no protocol version
// is refused. ParseRequest gives 0, or nonzero for a text that is no message.
#ifndef TARVINO_DSERVER_REQUESTCODEC_H_
#define TARVINO_DSERVER_REQUESTCODEC_H_

#include <string>

#include "Cparameter_t.h"

int ParseRequest(const std::string& text, std::string& kind,
                 Cparameter_t& request);
std::string AssembleAnswer(const std::string& replyName,
                           const Cparameter_t& answer);

// "ERROR" when the answer carries an error, else the kind trimmed of blanks,
// tabs and line feeds, followed by "_RESPONSE".
std::string ReplyName(const std::string& kind, const Cparameter_t& answer);

#endif  // TARVINO_DSERVER_REQUESTCODEC_H_

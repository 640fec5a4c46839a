/*
 * Translates between message text and the request and answer records. ParseRequest walks MESSAGE,
 * BODY and PROCESS to find the kind. After the request is handled, ReplyName turns that kind, or
 * an error, into the reply name, which AssembleAnswer needs to choose the fields it writes.
 */
#include "RequestCodec.h"

#include "Base64.h"
#include "StringUtil.h"
#include "TarvinoDomParser.h"

std::string ReplyName(const std::string& kind, const Cparameter_t& answer) {
  if (answer.ERRCODE != 0) return "ERROR";
  std::string name = kind;
  StringUtil::TrimString(name, " \t\n");
  return name + "_RESPONSE";
}

// Seam until Message lands: only the envelope and the CHECK_STATUS and
// ERROR answers are known here.
namespace {
// Base64 has no angle brackets or ampersands, so free text passed through here cannot break the
// markup around it.
std::string Text(const std::string& raw) {
  std::string out;
  ap_base64encode_string(out, raw);
  return out;
}
}  // namespace

int ParseRequest(const std::string& text, std::string& kind,
                 Cparameter_t& request) {
  TarvinoDomParser parser;
  int result = parser.CallXercesXMLParser(text.c_str(), "XML_BUFFER");
  if (result != 0) return result;
  xercesc::DOMDocument* document = parser.GetDocument();
  xercesc::DOMNode* root = document->getDocumentElement();
  // The names compared are upper case because the parser wrapper upper-cases them, so "Message" in
  // the text matches as well.
  if (root == nullptr || parser.GetNodeName(root) != "MESSAGE") return 1;
  for (auto* part = root->getFirstChild(); part; part = part->getNextSibling()) {
    if (parser.GetNodeName(part) != "BODY") continue;
    for (auto* p = part->getFirstChild(); p; p = p->getNextSibling()) {
      if (parser.GetNodeName(p) == "PROCESS") {
        // With several PROCESS elements the last one wins; with none, `kind` keeps what the caller
        // put in it and the result is still 0.
        kind = parser.GetNodeValue(p->getFirstChild());
      }
    }
  }
  return 0;
}

std::string AssembleAnswer(const std::string& replyName,
                           const Cparameter_t& answer) {
  std::string object;
  if (replyName == "ERROR") {
    object = "<Errcode>" + std::to_string(answer.ERRCODE) + "</Errcode><Errmsg>" +
             Text(answer.ERRMSG) + "</Errmsg>";
  } else if (replyName == "CHECK_STATUS_RESPONSE") {
    object = std::string("<Flag>") + (answer.FLAG ? "TRUE" : "FALSE") +
             "</Flag><Server_Type>" + std::to_string(answer.SERVER_TYPE) +
             "</Server_Type><Server_Version>" + Text(answer.SERVER_VERSION) +
             "</Server_Version><DB_Description>" + Text(answer.DB_DESCRIPTION) +
             "</DB_Description><Service_Time>" +
             std::to_string(answer.SERVICE_TIME) + "</Service_Time>";
  }
  return "<Message><Header><Version>3.1.30_DTARVINO</Version></Header><Body>"
         "<Process>" + replyName + "</Process><Object>" + object +
         "</Object></Body></Message>";
}

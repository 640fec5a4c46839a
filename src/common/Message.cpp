#include "common/Message.h"

#include <xercesc/dom/DOMDocument.hpp>

#include <cstring>
#include <iostream>
#include <utility>

#include "common/MessageBounds.h"
#include "common/RequestVocabulary.h"

using xercesc::DOMNode;

namespace {

void Say(std::string_view line) { std::cout << line << std::endl; }

void BadElement(TarvinoDomParser& dom, const DOMNode* node) {
  std::cout << "bad element name -> " << dom.GetNodeName(node) << std::endl;
}

bool IsTextOrComment(const DOMNode* node) {
  const auto type = node->getNodeType();
  return type == DOMNode::TEXT_NODE || type == DOMNode::COMMENT_NODE;
}

}  // namespace

Message::Message()
    : TarvinoDomParser(DocumentType::kSkip), version(kProtocolVersion) {}

Message::Message(bool distributed) : Message() {
  if (distributed) version += kDistributedSuffix;
}

int Message::printTabstring(std::string_view text) {
  out_ += text;
  return 0;
}

int Message::AssembleMessage(const Cparameter_t& record) {
  // A large answer is written into this thread's warm scratch buffer and
  // copied out once at its final size: growing a fresh string step by step
  // costs more in page faults than the writing itself.
  thread_local std::string scratch;
  scratch.swap(out_);
  printTabstring("<Message><Header><Version>");
  printTabstring(version);
  printTabstring("</Version></Header><Body><Process>");
  printTabstring(body.process);
  printTabstring("</Process><Object>");
  AssembleObjectRecursion(record);
  printTabstring("</Object></Body></Message>");
  scratch.swap(out_);
  out_ += scratch;
  scratch.clear();
  constexpr std::size_t kKeptScratch = 16u << 20;
  if (scratch.capacity() > kKeptScratch) std::string().swap(scratch);
  return 0;
}

int Message::AssembleObjectRecursion(const Cparameter_t& record) {
  return WriteObjectElements(out_, body.process, record);
}

int Message::GetOutdata(std::string& text) {
  text = std::move(out_);
  out_.clear();
  return 0;
}

int Message::GetParameter(Cparameter_t& record) const {
  if (!parsed) return 1;
  record = parameter;
  return 0;
}

int Message::TakeParameter(Cparameter_t& record) {
  if (!parsed) return 1;
  record = std::move(parameter);
  parameter = Cparameter_t();
  return 0;
}

int Message::ParseMessage(const char* text, std::string mode) {
  parsed = false;
  refused.clear();
  // No writer of this protocol produces a document type declaration; one
  // that arrives could only serve to make the parser expand entities or
  // reach outside, so it is refused before the parser sees it. One that a
  // byte search cannot see (another encoding, a file) the message parser
  // passes over unread: nothing it declares is ever defined.
  if (mode == "XML_BUFFER" && std::strstr(text, "<!DOCTYPE") != nullptr) {
    Say("DOM Parser Error!!");
    return -1;
  }
  // A tree of millions of nodes costs gigabytes before a reader sees it.
  if (mode == "XML_BUFFER") refused = CheckMessageBounds(text);
  if (!refused.empty()) {
    Say("Message refused: " + refused);
    Say("DOM Parser Error!!");
    return -1;
  }
  const int rc = CallXercesXMLParser(text, mode);
  if (rc != 0) {
    Say("DOM Parser Error!!");
    return rc;
  }
  xercesc::DOMDocument* document = GetDocument();
  if (document == nullptr) {
    Say("DOM Parser Error!!");
    return -1;
  }
  for (const DOMNode* node = document->getFirstChild(); node != nullptr;
       node = node->getNextSibling()) {
    if (node->getNodeType() == DOMNode::COMMENT_NODE) continue;
    if (node->getNodeType() != DOMNode::ELEMENT_NODE ||
        GetNodeName(node) != "MESSAGE") {
      BadElement(*this, node);
      return 1;
    }
    const int result = processMessage(node);
    if (result != 0) {
      Say("Message Parsing Error");
      return result;
    }
  }
  parsed = true;
  // The record holds all that was read: the tree would only double it.
  ReleaseDocument();
  return 0;
}

int Message::processMessage(const DOMNode* node) {
  for (const DOMNode* child = node->getFirstChild(); child != nullptr;
       child = child->getNextSibling()) {
    if (IsTextOrComment(child)) continue;
    if (child->getNodeType() == DOMNode::ELEMENT_NODE) {
      const std::string name = GetNodeName(child);
      if (name == "HEADER") {
        const int result = processHeader(child);
        if (result != 0) return result;
        continue;
      }
      if (name == "BODY") {
        if (processBody(child) != 0) return 1;
        continue;
      }
    }
    BadElement(*this, child);
    return 1;
  }
  return 0;
}

int Message::processHeader(const DOMNode* node) {
  for (const DOMNode* child = node->getFirstChild(); child != nullptr;
       child = child->getNextSibling()) {
    if (IsTextOrComment(child)) continue;
    const DOMNode* value = child->getFirstChild();
    if (child->getNodeType() != DOMNode::ELEMENT_NODE ||
        GetNodeName(child) != "VERSION" || value == nullptr ||
        value->getNodeType() != DOMNode::TEXT_NODE) {
      BadElement(*this, child);
      return 1;
    }
    received_version = GetNodeValue(value);
    if (CheckVersion(received_version) != 0) return 2;
  }
  return 0;
}

int Message::processBody(const DOMNode* node) {
  bool haveProcess = false;
  for (const DOMNode* child = node->getFirstChild(); child != nullptr;
       child = child->getNextSibling()) {
    if (IsTextOrComment(child)) continue;
    if (child->getNodeType() != DOMNode::ELEMENT_NODE) {
      BadElement(*this, child);
      return 1;
    }
    const std::string name = GetNodeName(child);
    if (name == "PROCESS") {
      const DOMNode* value = child->getFirstChild();
      if (value == nullptr) {
        Say("Null Value Detect");
        return 1;
      }
      if (value->getNodeType() != DOMNode::TEXT_NODE) {
        Say("Invalid Process Node Child ");
        return 1;
      }
      body.process = GetNodeValue(value);
      haveProcess = true;
    } else if (name == "OBJECT") {
      if (!haveProcess) {
        Say("Process is not exist  ");
        return 1;
      }
      if (processParameter(child) != 0) return 1;
    } else {
      BadElement(*this, child);
      return 1;
    }
  }
  return 0;
}

int Message::processParameter(const DOMNode* object) {
  return ReadObjectElements(*this, object, parameter);
}

int Message::CheckVersion(const std::string& received) const {
  if (version.find(kDistributedSuffix) != std::string::npos) return 0;
  if (received.find(kDistributedSuffix) != std::string::npos) return 0;
  const std::size_t last_dot = received.rfind('.');
  if (last_dot == std::string::npos) {
    std::cout << "Invalid Received Version Number : " << received << std::endl;
    return 2;
  }
  // Only the middle of the version counts: one character, ".1.", then a
  // tail without a dot.
  const std::string ours(kProtocolVersion);
  const std::string expected = ours.substr(1, ours.rfind('.'));
  const std::string theirs =
      received.size() > 1 ? received.substr(1, last_dot) : std::string();
  if (theirs == expected) return 0;
  std::cout << "Received Version " << received << " is not compatible with "
            << kProtocolVersion << std::endl;
  return 2;
}

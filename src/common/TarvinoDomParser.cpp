#include "common/TarvinoDomParser.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstring>
#include <iostream>
#include <mutex>
#include <vector>

#include "common/DOMTreeErrorReporter.h"
#include "common/EndProcess.h"
#include "common/FileUtil.h"
#include "common/StrX.h"
#include "common/StringUtil.h"

using namespace xercesc;

namespace {

// Xerces must not be initialised or terminated from two threads at once, and
// a fan-out may build several messages side by side; one count for the
// process keeps the library up while any wrapper lives.
std::mutex platform_mutex;
int platform_users = 0;

// Refuses every external entity and DTD: XML that arrives from the network
// must never make the process open a file or a connection.
class NoExternalEntities : public XMLEntityResolver {
 public:
  InputSource* resolveEntity(XMLResourceIdentifier*) override {
    return nullptr;
  }
};

// Bounds entity expansion, so a small text cannot grow into gigabytes.
constexpr XMLSize_t kEntityExpansionLimit = 1000;

constexpr std::size_t kUtf8ValueLimit = 1000;

}  // namespace

TarvinoDomParser::Platform::Platform() {
  std::lock_guard<std::mutex> lock(platform_mutex);
  if (platform_users == 0) {
    try {
      XMLPlatformUtils::Initialize("en_US");
    } catch (const XMLException& e) {
      std::cerr << "Error during Xerces-c Initialization.\n"
                << "  Exception message:" << StrX(e.getMessage()).localForm()
                << "\n";
      // No message, configuration or directory can be read without it: a
      // start-up that failed, which the status says.
      EndProcess(1);
    }
  }
  ++platform_users;
}

TarvinoDomParser::Platform::~Platform() {
  std::lock_guard<std::mutex> lock(platform_mutex);
  if (--platform_users == 0) XMLPlatformUtils::Terminate();
}

struct TarvinoDomParser::Kit {
  explicit Kit(DocumentType kind) : doctype(kind) {
    // The well-formedness scanner builds no grammar and no element
    // declarations per parse, and passes over a document type unread.
    if (doctype == DocumentType::kSkip) parser.useScanner(XMLUni::fgWFXMLScanner);
    parser.setValidationScheme(XercesDOMParser::Val_Auto);
    parser.setErrorHandler(&reporter);
    parser.setLoadExternalDTD(false);
    parser.setDisableDefaultEntityResolution(true);
    parser.setXMLEntityResolver(&resolver);
    security.setEntityExpansionLimit(kEntityExpansionLimit);
    parser.setSecurityManager(&security);
  }

  Platform platform;  // a kit waiting in the pool keeps the library up
  DocumentType doctype;
  DOMTreeErrorReporter reporter;
  SecurityManager security;
  NoExternalEntities resolver;
  XercesDOMParser parser;  // refers to the others, so it goes first
};

namespace {

// Making a parser costs about as much as parsing a short message, and every
// request and answer makes a wrapper; a few ended ones wait for the next.
constexpr std::size_t kIdleKitLimit = 4;

enum class PoolState : unsigned char { kUnborn, kLive, kGone };
// Trivial, so it can still be read while the thread's storage is torn down
// (a wrapper with static duration may end after the pool).
thread_local PoolState pool_state = PoolState::kUnborn;

}  // namespace

struct TarvinoDomParser::IdleKits {
  IdleKits() { pool_state = PoolState::kLive; }
  ~IdleKits() {
    pool_state = PoolState::kGone;
    reading.clear();
    skipping.clear();
  }
  std::vector<std::unique_ptr<Kit>>& For(DocumentType doctype) {
    return doctype == DocumentType::kSkip ? skipping : reading;
  }
  std::vector<std::unique_ptr<Kit>> reading;
  std::vector<std::unique_ptr<Kit>> skipping;
};

TarvinoDomParser::IdleKits* TarvinoDomParser::Idle() {
  if (pool_state == PoolState::kGone) return nullptr;
  thread_local IdleKits idle;
  return &idle;
}

TarvinoDomParser::TarvinoDomParser(DocumentType doctype) {
  IdleKits* idle = Idle();
  if (idle != nullptr && !idle->For(doctype).empty()) {
    kit_ = std::move(idle->For(doctype).back());
    idle->For(doctype).pop_back();
  } else {
    kit_ = std::make_unique<Kit>(doctype);
  }
}

TarvinoDomParser::~TarvinoDomParser() {
  IdleKits* idle = Idle();
  if (idle == nullptr) return;
  std::vector<std::unique_ptr<Kit>>& kits = idle->For(kit_->doctype);
  if (kits.size() >= kIdleKitLimit) return;
  try {
    // The next wrapper starts without this one's documents.
    kit_->parser.resetDocumentPool();
  } catch (...) {
    return;
  }
  kits.push_back(std::move(kit_));
}

void TarvinoDomParser::ReleaseDocument() {
  try {
    kit_->parser.resetDocumentPool();
  } catch (...) {
    // Freed with the parser instead.
  }
}

int TarvinoDomParser::CallXercesXMLParser(const char* source,
                                          std::string mode) {
  if (mode == "XML_FILE") return Parse(source, false);
  if (mode == "XML_BUFFER") return Parse(source, true);
  std::cerr << "srcType is not correct\n" << std::endl;
  return 1;
}

int TarvinoDomParser::CallXercesXMLParser(const std::string& fileName) {
  return Parse(fileName.c_str(), false);
}

int TarvinoDomParser::Parse(const char* source, bool isBuffer) {
  // Each parse is judged on its own errors, never on an earlier one's.
  kit_->reporter.resetErrors();
  last_error_.clear();
  // A file is read here, not by the parser, so that a named pipe or a device
  // under the name is refused instead of read without end.
  std::string file_text;
  if (!isBuffer) {
    if (const int rc = ReadRegularFile(source, file_text); rc != 0) {
      last_error_ = std::string(rc == -2 ? "not a regular file: "
                                         : "cannot read the file: ") +
                    source;
      return -1;
    }
  }
  const char* text = isBuffer ? source : file_text.c_str();
  const std::size_t length = isBuffer ? std::strlen(source) : file_text.size();
  bool threw = false;
  try {
    // The name given as XMLCh: a narrow one is transcoded through the local
    // code page on every parse, which in a fresh request process faults in
    // pages of the transcoding library.
    static constexpr XMLCh kBufferId[] = u"TarvinoFakeSystem";
    MemBufInputSource input(reinterpret_cast<const XMLByte*>(text), length,
                            kBufferId);
    kit_->parser.parse(input);
  } catch (const XMLException& e) {
    std::cerr << "An error occurred during parsing\n   Message: "
              << StrX(e.getMessage()).localForm() << std::endl;
    threw = true;
  } catch (const DOMException& e) {
    std::cerr << "\nDOM Error during parsing: '" << source << "'\n"
              << "DOMException code is:  " << e.code << std::endl;
    XMLCh text[2048];
    if (DOMImplementation::loadDOMExceptionMsg(e.code, text, 2047)) {
      std::cerr << "Message is: " << StrX(text).localForm() << std::endl;
    }
    threw = true;
  } catch (...) {
    std::cerr << "An error occurred during parsing\n " << std::endl;
    threw = true;
  }
  if (kit_->reporter.getSawErrors()) {
    last_error_ = kit_->reporter.getErrorText();
    return -2;
  }
  if (threw) {
    last_error_ = "An error occurred during parsing";
    return -1;
  }
  return 0;
}

DOMDocument* TarvinoDomParser::GetDocument() { return kit_->parser.getDocument(); }

std::string TarvinoDomParser::GetNodeName(const DOMNode* node) {
  std::string name = StrX(node->getNodeName()).localForm();
  StringUtil::ToUpperCase(name);
  return name;
}

int16_t TarvinoDomParser::GetNodeType(const DOMNode* node) {
  return static_cast<int16_t>(node->getNodeType());
}

std::string TarvinoDomParser::GetNodeValue(const DOMNode* node) {
  if (node == nullptr) return {};
  return StrX(node->getNodeValue()).localForm();
}

std::string TarvinoDomParser::GetNodeValue(const DOMNode* node,
                                           std::string encoding) {
  if (node == nullptr || node->getNodeValue() == nullptr) return {};
  StringUtil::ToLowerCase(encoding);
  if (!encoding.empty() && encoding != "utf-8" && encoding != "utf8") {
    return GetNodeValue(node);
  }
  return ToUtf8(node->getNodeValue(), kUtf8ValueLimit);
}

std::string TarvinoDomParser::ToUtf8(const XMLCh* text, std::size_t limit) {
  if (text == nullptr) return {};
  std::string value;
  try {
    TranscodeToStr utf8(text, "UTF-8");
    value.assign(reinterpret_cast<const char*>(utf8.str()), utf8.length());
  } catch (const XMLException&) {
    return {};
  }
  if (value.size() > limit) {
    std::size_t cut = limit;
    // Back off continuation bytes so the cut never splits a character.
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
      --cut;
    value.resize(cut);
  }
  return value;
}

int TarvinoDomParser::GetAttributes(const DOMNode* node,
                                    DUAttribute& attributes) {
  return GetAttributes(node, attributes, "local");
}

int TarvinoDomParser::GetAttributes(const DOMNode* node,
                                    DUAttribute& attributes,
                                    std::string encoding) {
  attributes.clear();
  const DOMNamedNodeMap* map = node->getAttributes();
  if (map == nullptr) return -1;
  for (XMLSize_t i = 0; i < map->getLength(); ++i) {
    const DOMNode* attribute = map->item(i);
    attributes.add(GetNodeName(attribute),
                   GetNodeValue(attribute, encoding));
  }
  return 0;
}

int TarvinoDomParser::GetNodewithName(const DOMNode* node, std::string name,
                                      DOMNode*& found) {
  for (DOMNode* child = node->getFirstChild(); child != nullptr;
       child = child->getNextSibling()) {
    if (GetNodeName(child) == name) {
      found = child;
      return 0;
    }
  }
  return 1;
}

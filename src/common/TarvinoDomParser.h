// TarvinoDomParser: the one XML DOM wrapper of the system (messages,
// configuration, member directory, synonym dictionary). Parses never throw:
// 0 success, -2 the parser reported an error (GetLastError holds its text),
// -1 the parser threw, 1 an unknown mode. Node names come back upper-cased.
// External DTDs and entities are never fetched and entity expansion is
// bounded. One object per thread; objects may be made and used after fork.
// The Xerces parser behind an object is taken over from an object of the
// same thread that ended (its documents released): each starts as new.
// An object made for texts without a document type declaration passes over
// one unread instead (nothing it declares is defined, nothing is fetched):
// it skips the grammar work that every other parse pays for.
#ifndef TARVINO_COMMON_TARVINODOMPARSER_H_
#define TARVINO_COMMON_TARVINODOMPARSER_H_

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/DUAttribute.h"

class TarvinoDomParser {
 public:
  enum class DocumentType { kRead, kSkip };

  explicit TarvinoDomParser(DocumentType doctype = DocumentType::kRead);
  ~TarvinoDomParser();
  TarvinoDomParser(const TarvinoDomParser&) = delete;
  TarvinoDomParser& operator=(const TarvinoDomParser&) = delete;

  // mode "XML_FILE": source is a path; "XML_BUFFER": source is the text.
  int CallXercesXMLParser(const char* source, std::string mode);
  int CallXercesXMLParser(const std::string& fileName);

  xercesc::DOMDocument* GetDocument();
  // Frees the parsed document (GetDocument gives null until the next parse).
  void ReleaseDocument();
  const std::string& GetLastError() const { return last_error_; }

  std::string GetNodeName(const xercesc::DOMNode* node);
  int16_t GetNodeType(const xercesc::DOMNode* node);
  std::string GetNodeValue(const xercesc::DOMNode* node);
  // UTF-8 (at most 1000 bytes, cut at a character boundary) for an empty,
  // "utf-8" or "utf8" encoding; the local code page otherwise.
  std::string GetNodeValue(const xercesc::DOMNode* node, std::string encoding);
  int GetAttributes(const xercesc::DOMNode* node, DUAttribute& attributes);
  int GetAttributes(const xercesc::DOMNode* node, DUAttribute& attributes,
                    std::string encoding);
  // First child whose upper-cased name equals `name`: 0, else 1.
  int GetNodewithName(const xercesc::DOMNode* node, std::string name,
                      xercesc::DOMNode*& found);

  // The library text as UTF-8, cut to at most `limit` bytes at a character
  // boundary; empty for a null text or one that cannot be transcoded.
  static std::string ToUtf8(const XMLCh* text, std::size_t limit);

 private:
  struct Platform {
    Platform();
    ~Platform();
  };
  // A configured parser and the objects it points at.
  struct Kit;
  // This thread's kits waiting for their next wrapper; null once the
  // thread's storage is being torn down.
  struct IdleKits;
  static IdleKits* Idle();
  int Parse(const char* source, bool isBuffer);

  Platform platform_;  // first in, last out: every Xerces object lives inside
  std::unique_ptr<Kit> kit_;
  std::string last_error_;
};

#endif  // TARVINO_COMMON_TARVINODOMPARSER_H_

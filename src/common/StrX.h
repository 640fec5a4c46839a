// StrX: one text of the XML library (UTF-16) transcoded to the local code
// page; empty when the library text is null or cannot be transcoded. Needs
// the XML platform to be initialised. Not synchronised.
#ifndef TARVINO_COMMON_STRX_H_
#define TARVINO_COMMON_STRX_H_

#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include <string>

class StrX {
 public:
  explicit StrX(const XMLCh* text) {
    if (text == nullptr) return;
    try {
      char* local = xercesc::XMLString::transcode(text);
      if (local != nullptr) {
        local_ = local;
        xercesc::XMLString::release(&local);
      }
    } catch (const xercesc::XMLException&) {
      local_.clear();
    }
  }
  const std::string& localForm() const { return local_; }

 private:
  std::string local_;
};

#endif  // TARVINO_COMMON_STRX_H_

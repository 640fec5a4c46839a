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
    // ASCII reads the same in every local code page this system runs
    // under, so it is copied straight: most texts are ASCII (element names,
    // versions, numbers), and the transcoder's first use in a fresh request
    // process costs more than the rest of its parse.
    const XMLCh* c = text;
    while (*c != 0 && *c < 0x80) ++c;
    if (*c == 0) {
      local_.assign(text, c);
      return;
    }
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

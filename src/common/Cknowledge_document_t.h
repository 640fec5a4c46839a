// Cknowledge_document_t: one knowledge entry. Plain value type; not
// synchronised.
#ifndef TARVINO_COMMON_CKNOWLEDGE_DOCUMENT_T_H_
#define TARVINO_COMMON_CKNOWLEDGE_DOCUMENT_T_H_

#include <string>

struct Cknowledge_document_t {
  std::string Knowledge_Data;
  float Weight = 0;

  bool operator==(const Cknowledge_document_t&) const = default;
};

#endif  // TARVINO_COMMON_CKNOWLEDGE_DOCUMENT_T_H_

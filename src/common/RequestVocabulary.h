// The request vocabulary of the client protocol: for every request kind and
// answer name, which fields of Cparameter_t travel inside Object and in
// which order, and the reader that turns any Object back into a record by
// element name (any case, any order, whatever the process name). One table
// drives both. Stateless after first use (built once, thread-safe).
#ifndef TARVINO_COMMON_REQUESTVOCABULARY_H_
#define TARVINO_COMMON_REQUESTVOCABULARY_H_

#include <xercesc/dom/DOMNode.hpp>

#include <string>
#include <vector>

#include "common/Cparameter_t.h"
#include "common/TarvinoDomParser.h"

// Appends the Object elements of `process` to `out`: 0, or 1 after printing
// "Unknown Process Request" when the name has no row (nothing is written).
int WriteObjectElements(std::string& out, const std::string& process,
                        const Cparameter_t& record);

// Reads every child of the Object element into `record`: 0, or 1 after
// "processParameterError" when a child is not an element.
int ReadObjectElements(TarvinoDomParser& dom, const xercesc::DOMNode* object,
                       Cparameter_t& record);

// The element names `process` writes, in order (empty for an unknown name
// and for the names that write nothing); `known` tells the two apart.
std::vector<std::string> ObjectElementNames(const std::string& process,
                                            bool* known = nullptr);

// Every request kind, in the vocabulary's order.
const std::vector<std::string>& RequestKinds();

#endif  // TARVINO_COMMON_REQUESTVOCABULARY_H_

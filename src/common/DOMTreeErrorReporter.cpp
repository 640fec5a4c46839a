/*
 * Records parse errors for the owner to query afterwards instead of throwing from the handler;
 * warnings leave no trace.
 */
#include "common/DOMTreeErrorReporter.h"

#include <xercesc/sax/SAXParseException.hpp>

#include "common/Conversion.h"
#include "common/StrX.h"

void DOMTreeErrorReporter::warning(const xercesc::SAXParseException&) {}

void DOMTreeErrorReporter::error(const xercesc::SAXParseException& e) {
  fatalError(e);
}

void DOMTreeErrorReporter::fatalError(const xercesc::SAXParseException& e) {
  saw_errors_ = true;
  error_text_ = "Fatal Error at line " +
                Conversion::IntToStr(static_cast<int>(e.getLineNumber())) +
                ", column " +
                Conversion::IntToStr(static_cast<int>(e.getColumnNumber())) +
                ", Message: " + StrX(e.getMessage()).localForm();
}

// Without this call an error from one document would still be reported for the next one parsed
// with the same reporter.
void DOMTreeErrorReporter::resetErrors() {
  saw_errors_ = false;
  error_text_.clear();
}

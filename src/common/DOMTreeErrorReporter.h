// DOMTreeErrorReporter: the error handler installed in every DOM parse. Keeps
// whether the parse reported an error and the text of the last one
// ("Fatal Error at line L, column C, Message: ..."), also for recoverable
// errors. The owner resets it before each parse. Not synchronised.
#ifndef TARVINO_COMMON_DOMTREEERRORREPORTER_H_
#define TARVINO_COMMON_DOMTREEERRORREPORTER_H_

#include <xercesc/sax/ErrorHandler.hpp>

#include <string>

class DOMTreeErrorReporter : public xercesc::ErrorHandler {
 public:
  ~DOMTreeErrorReporter() override = default;

  void warning(const xercesc::SAXParseException& e) override;
  void error(const xercesc::SAXParseException& e) override;
  void fatalError(const xercesc::SAXParseException& e) override;
  // Clears the flag and the text.
  void resetErrors() override;

  bool getSawErrors() const { return saw_errors_; }
  const std::string& getErrorText() const { return error_text_; }

 private:
  bool saw_errors_ = false;
  std::string error_text_;
};

#endif  // TARVINO_COMMON_DOMTREEERRORREPORTER_H_

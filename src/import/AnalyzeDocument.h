// Splitting a document's body into sections, and the entity replacement of
// their values. A body is a run of "<name>value</name>" sections with
// comments removed; text between sections is ignored. Errors print their
// lines on standard output and give a negative result. One thread.
#ifndef TARVINO_IMPORT_ANALYZEDOCUMENT_H_
#define TARVINO_IMPORT_ANALYZEDOCUMENT_H_

#include <string>
#include <vector>

#include "import/T_DOC.h"

// Splits doc.doc_text, appending names and values in body order (values
// converted to UTF-8 when doc.encoding is EUC-KR). 1, or -1 after an error.
int AnalyzeDocument(T_DOC& doc, std::vector<std::string>& names,
                    std::vector<std::string>& values);

// "&amp;", then "&gt;", then "&lt;" replaced until none is left, in every
// value whose section is in doc.convert_sections (every value when empty).
// Returns 1.
int ChangeSpecialChars(T_DOC& doc, const std::vector<std::string>& names,
                       std::vector<std::string>& values);

#endif  // TARVINO_IMPORT_ANALYZEDOCUMENT_H_

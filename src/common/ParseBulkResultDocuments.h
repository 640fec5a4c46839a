// Reader of the GET_BULK_DOCUMENTS_FROM_RESULT answer: a forward scan by
// plain substring search instead of a DOM tree, since the answer carries up
// to thousands of documents. The outcome goes into the answer's DOCUMENT,
// ERRCODE and ERRMSG; an unreadable document is left out. No state: safe
// from any thread.
#ifndef TARVINO_COMMON_PARSEBULKRESULTDOCUMENTS_H_
#define TARVINO_COMMON_PARSEBULKRESULTDOCUMENTS_H_

#include <string_view>

#include "common/Cdocument_t.h"
#include "common/Cparameter_t.h"
#include "common/Csection_t.h"

// Always 0. Fills answer.DOCUMENT in text order; sets ERRCODE/ERRMSG for a
// text without its Version tags (-1004), a version without a dot (-1009),
// a Document block without its closing tag (-1004), or an ERROR answer (the
// sender's Errcode and Errmsg). A null text changes nothing.
int ParseBulkResultDocuments(const char* text, Cparameter_t& answer);
int ParseBulkResultDocuments(std::string_view text, Cparameter_t& answer);

// The text between <Document> and </Document>: 0 when read, -1 when a tag is
// missing; 0 for a null text.
int ParseDocumentBlock(const char* block, Cdocument_t& document);
int ParseDocumentBlock(std::string_view block, Cdocument_t& document);

// The text between <Section> and </Section>: 0 when name and value were
// read, -1 when a tag is missing; 0 for a null text.
int ParseSectionBlock(const char* block, Csection_t& section);
int ParseSectionBlock(std::string_view block, Csection_t& section);

#endif  // TARVINO_COMMON_PARSEBULKRESULTDOCUMENTS_H_

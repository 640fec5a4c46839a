// The import tool's requests: the status check and database description at
// start, the requests of one document (insert; or look up, then delete or
// update) and the bulk-index requests after each file. Every exchange goes
// through doc.request. Errors that end the run throw RunStopped (exit 1);
// with force_flag most failures print and count instead. One thread.
#ifndef TARVINO_IMPORT_PROCESSINGDOCUMENT_H_
#define TARVINO_IMPORT_PROCESSINGDOCUMENT_H_

#include <string>
#include <vector>

#include "common/Cparameter_t.h"
#include "import/T_DOC.h"

// CHECK_STATUS; a failure ends the run.
void check_server(T_DOC& doc);
// GET_DB_INFO into `db_info`; a failure ends the run.
void getDBInfo(T_DOC& doc, Cparameter_t& db_info);

// The requests of the document in doc.doc_text under doc.action_flag and
// doc.table_name. Returns 1.
int ProcessingDocument(T_DOC& doc, const Cparameter_t& db_info);

// INDEX_BULK_DOCUMENT for every table in table_lists, ascending; 0, or -1
// after the first failure (printed; the other tables are not asked).
int IndexBulkDocuments(T_DOC& doc);

// Table_Id of the first table of that exact name, schemas in order; -1.
int getTableID(const std::string& table, const Cparameter_t& db_info);
// Appends the primary section names of the first schema holding the table:
// 1, or -1 when no schema holds it.
int getPKLists(const std::string& table, const Cparameter_t& db_info,
               std::vector<std::string>& pk_lists);
// Prints the values of the primary-key sections in body order, joined by
// "|", in EUC-KR; "#########" when none matched; nothing without keys.
int printPKLists(const std::vector<std::string>& pk_lists,
                 const std::vector<std::string>& names,
                 const std::vector<std::string>& values);
// "(key : value) & ..." pairing keys and the key sections' values in body
// order; a count mismatch prints the lists and ends the run. Returns 1.
int makeQuery(const std::vector<std::string>& pk_lists,
              const std::vector<std::string>& names,
              const std::vector<std::string>& values, std::string& query);

#endif  // TARVINO_IMPORT_PROCESSINGDOCUMENT_H_

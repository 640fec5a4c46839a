// The document group file reader: checks the header and encoding, finds the
// document group, cuts out each document with its action and table and hands
// it to the document requests; after the file, the bulk-index requests and
// the per-file report. The file is read line by line by plain text search,
// lines of any length; only a regular file is opened. Errors that end the
// run throw RunStopped (exit 1); a stop while documents are sent still asks
// for the bulk index of what the server accepted. One thread.
#ifndef TARVINO_IMPORT_PROCESSINGONEFILE_H_
#define TARVINO_IMPORT_PROCESSINGONEFILE_H_

#include <string>

#include "common/Cparameter_t.h"
#include "import/T_DOC.h"

// 0 when the file was read to its end and every after-file request
// succeeded; -1 when it cannot be opened, when its header is broken or has
// no declaration and force_flag is set, or when an after-file request failed.
int ProcessingOneFile(T_DOC& doc, const Cparameter_t& db_info);

// The header's scanner: one character from `state` (1 at the start of the
// file). 13: declaration found; a negative value -n: failure in state n.
int HeaderState(int state, char c);

// 1 with the action (the line's action="..." or the default; an upper-case
// default overrides lower-case actions); -1 when there is none.
int getAction(const std::string& default_action, const std::string& line,
              std::string& action);
// 0 with the line's table="..." value, 1 with the default, -1 when the
// value has no closing quote or there is neither.
int getTableName(const std::string& default_table, const std::string& line,
                 std::string& table);

bool nocase_compare(char a, char b);
bool is_upper(const std::string& text);  // no lower-case letter
bool is_lower(const std::string& text);  // no upper-case letter
bool all_white_space(const std::string& text);

#endif  // TARVINO_IMPORT_PROCESSINGONEFILE_H_

// T_DOC: the import tool's run state, one instance for the whole run, handed
// to the file reader and the document requests; RunStopped, the one way the
// tool ends a run early (caught by the entry, which exits with its status).
// Single-threaded by design; table_lists is process-wide.
#ifndef TARVINO_IMPORT_T_DOC_H_
#define TARVINO_IMPORT_T_DOC_H_

#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "common/Cparameter_t.h"

// One exchange with the search server: the ClientLIB status (0 success).
using ImportRequestFn = std::function<int(const std::string& kind,
                                          const Cparameter_t& request,
                                          Cparameter_t& answer)>;

struct T_DOC {
  // Built up in memory and written to the log file by the entry, so the
  // file itself can be opened without following links.
  std::ostringstream log_stream;
  unsigned print_more_flag = 0;
  unsigned log_flag = 0;
  unsigned execute_flag = 0;
  int action_flag = 0;  // -1 unknown, 1 insert, 2 delete, 3 update, 4 skip
  int encoding = 0;     // 0 EUC-KR, 1 UTF-8
  unsigned force_flag = 0;
  unsigned convert_flag = 1;
  unsigned bulk_unit = 1000;
  int insert_success = 0;
  int insert_fail = 0;
  int delete_success = 0;
  int delete_fail = 0;
  int update_success = 0;
  int update_fail = 0;
  int skip_count = 0;
  unsigned file_ordinal = 0;
  int doc_count = 0;
  int file_start_time = 0;
  int file_end_time = 0;
  int service_time_sum = 0;  // milliseconds
  std::string default_action;
  std::string default_table_name;
  std::string table_name;
  std::string file_name;
  std::string doc_text;
  std::string server_ip;
  int server_port = -1;
  std::set<std::string> convert_sections;
  // A file or a document of this run was given up (read on with -o), so the
  // run cannot end as a success; never reset.
  bool run_failed = false;

  // How requests reach the server; the entry installs the muted ClientLIB
  // exchange.
  ImportRequestFn request;

  // Clears what belongs to one file.
  void ResetFile();
};

// Every table that received an insert in this run, in either pass; never
// cleared, so later files index earlier tables again.
extern std::set<std::string> table_lists;

// The exit status of a run that failed or was stopped by an error; scripts
// read it.
inline constexpr int kRunFailed = 1;

// Ends the run with this exit status (thrown, caught by the entry).
struct RunStopped {
  int status;
};
[[noreturn]] void StopRun(int status = kRunFailed);

// The tool's messages are written in EUC-KR; sources keep them in UTF-8.
std::string Ko(const std::string& utf8);

#endif  // TARVINO_IMPORT_T_DOC_H_

/*
 * Per-file state reset, early run end and message conversion; ResetFile leaves file_ordinal, the
 * file times, doc_text and run_failed as they were.
 */
#include "import/T_DOC.h"

#include "common/IconvString.h"

std::set<std::string> table_lists;

void T_DOC::ResetFile() {
  insert_success = insert_fail = 0;
  delete_success = delete_fail = 0;
  update_success = update_fail = 0;
  skip_count = 0;
  doc_count = 0;
  service_time_sum = 0;
  action_flag = 0;
  encoding = 0;
  table_name.clear();
}

void StopRun(int status) { throw RunStopped{status}; }

std::string Ko(const std::string& utf8) { return UECONVCODE(utf8); }

/*
 * Carries out one parsed document as server requests and keeps its counters in T_DOC.
 * ProcessingDocument splits the body into an Outgoing, settles the table and its keys, and passes
 * it to Insert or Change; Change first looks the document up and then deletes or updates the
 * single match. Both count the document as failed on entry and take that back on success, so each
 * early exit leaves the right figure. The database description from getDBInfo must be loaded
 * first, since table ids and key names come from it. IndexBulkDocuments later works through the
 * tables that Insert noted in table_lists.
 */
#include "import/ProcessingDocument.h"

#include <iostream>

#include "import/AnalyzeDocument.h"
#include "common/IconvString.h"
#include "import/ImportReport.h"

namespace {

// Table value that Change lets through without finding it in the database description; the lookup
// answer then supplies the real table id.
constexpr const char* kAllTables = "_TARVINO_ALL_TABLES_";
constexpr int kAccessDenied = -1104;

// One document being sent: its body split, its table and the keys.
struct Outgoing {
  // Parallel to `values`: values[i] belongs to names[i]. DocumentOf indexes both up to
  // names.size(), so `values` must not be shorter.
  std::vector<std::string> names;
  std::vector<std::string> values;
  std::string table;
  std::vector<std::string> pk_lists;
  // True when a schema holds the table; pk_lists can still be empty then, if that schema has no
  // primary sections.
  bool has_schema = false;
};

std::string ErrorText(const Cparameter_t& answer) {
  return answer.ERRMSG + "(" + std::to_string(answer.ERRCODE) + ")";
}

void ServerFailure(const T_DOC& doc, const Cparameter_t& answer) {
  std::cout << "ERROR : " << ErrorText(answer) << "\n"
            << "        first, check IP address and port [" << doc.server_ip
            << "," << doc.server_port << "]" << std::endl;
  StopRun();
}

Cdocument_t DocumentOf(const Outgoing& out, int table_id) {
  Cdocument_t d;
  // Inserts pass the id from getTableID and updates the id of the match found; a lookup passes 0
  // and names its table in TABLE_NAME instead.
  d.Table_Id = static_cast<int16_t>(table_id);
  for (size_t i = 0; i < out.names.size(); ++i) {
    Csection_t s;
    s.Section_Name = out.names[i];
    s.Section_Value = out.values[i];
    d.Section.push_back(std::move(s));
  }
  return d;
}

void PrintKeys(const Outgoing& out) {
  if (out.has_schema) printPKLists(out.pk_lists, out.names, out.values);
}

// A failed changing request: -1104 always ends the run; otherwise the line
// ends it, unless force_flag lets it go on (line with -p, else "E").
void ChangeFailed(T_DOC& doc, const std::string& label, const std::string& line,
                  const Cparameter_t& answer) {
  // Tested before force_flag, so that flag cannot carry the run past this error.
  if (answer.ERRCODE == kAccessDenied) {
    std::cout << "ERROR(" << label
              << ") : check <AccessList> element in the server configuration file"
              << std::endl;
    StopRun();
  }
  if (!doc.force_flag) {
    std::cout << line << std::endl;
    StopRun();
  }
  if (doc.print_more_flag)
    std::cout << line << std::endl;
  else
    PrintProgress(doc, 'E');
}

// A lookup that did not give exactly one document. Ends the run unless
// force_flag is set and `may_go_on` (delete only).
void LookupFailed(T_DOC& doc, const std::string& message, const Outgoing& out,
                  bool may_go_on) {
  // With force_flag, a delete without a match leaves only an E here, or the full message with -p,
  // and the run goes on. An update passes may_go_on as false and so ends the run even with
  // force_flag.
  if (doc.force_flag && may_go_on && !doc.print_more_flag) {
    PrintProgress(doc, 'E');
    return;
  }
  std::cout << message << "\n";
  if (out.has_schema && !out.pk_lists.empty()) {
    std::cout << "Primary Key Lists : [";
    printPKLists(out.pk_lists, out.names, out.values);
    std::cout << "]\n";
  }
  std::cout.flush();
  if (!(doc.force_flag && may_go_on)) StopRun();
}

void TooMany(T_DOC& doc, const std::string& verb, const Outgoing& out,
             const Cparameter_t& answer, const std::string& label, int n) {
  // The failure was already counted by Change, so returning is enough to go on with the next
  // document.
  if (doc.force_flag && !doc.print_more_flag) {
    PrintProgress(doc, 'E');
    return;
  }
  std::cout << "ERROR(" << label << ")-[" << n << "] : too many documents to "
            << verb << " in table[" << out.table << "]\n[";
  PrintKeys(out);
  std::cout << "]<-->[";
  for (const Cdocument_t& d : answer.DOCUMENT)
    std::cout << " (" << d.Table_Id << "," << d.Document_Id << ") ";
  std::cout << "]" << std::endl;
  if (!doc.force_flag) StopRun();
}

void Insert(T_DOC& doc, const Cparameter_t& db_info, const Outgoing& out) {
  const int n = doc.doc_count;
  const std::string N = std::to_string(n);
  // Counted as failed in advance: StopRun throws and a failed request returns early, and both then
  // leave the right count behind. Only a passed check or an accepted insert takes it back.
  ++doc.insert_fail;
  if (out.table.empty()) {
    std::cout << "ERROR(INSERT)-[" << N << Ko("] : 삽입될 테이블을 지정하시기 바랍니다.\n");
    StopRun();
  }
  // An insert needs one real table id, so the all-tables value gets no exemption here, unlike in
  // Change.
  const int table_id = getTableID(out.table, db_info);
  if (table_id < 0) {
    std::cout << "ERROR(INSERT)-[" << N << Ko("] : 지정한 테이블 [") << out.table
              << Ko("]을 찾을 수 없습니다.\n");
    StopRun();
  }
  // Notes the table for IndexBulkDocuments, which sends one request per entry.
  table_lists.insert(out.table);
  Cparameter_t request, answer;
  request.DOCUMENT.push_back(DocumentOf(out, table_id));
  // The check pass stops here, with the table found and the request built but not sent. The
  // advance failure is withdrawn and no success is added.
  if (!doc.execute_flag) {
    --doc.insert_fail;
    PrintProgress(doc, '.');
    return;
  }
  if (doc.request("APPEND_DOCUMENT_ONLY", request, answer) != 0) {
    const std::string tail =
        out.table + ") [" + N + "] : " + ErrorText(answer);
    ChangeFailed(doc, "INSERT",
                 "ERROR(INSERT)-[" + N + (doc.force_flag ? "] " : "]") + tail,
                 answer);
    return;
  }
  if (doc.print_more_flag) {
    std::cout << "INSERT(" << out.table << ")-" << N << " : [";
    PrintKeys(out);
    std::cout << "]<-->[" << table_id;
    // The document id is printed only when the answer holds it.
    if (!answer.DOCUMENT.empty()) std::cout << "," << answer.DOCUMENT[0].Document_Id;
    std::cout << "]" << std::endl;
  } else {
    PrintProgress(doc, 'I');
  }
  // Moves the document from one counter to the other: insert_fail goes 0, 1, 0 and insert_success
  // 0, 1, so their sum stays the number tried.
  --doc.insert_fail;
  ++doc.insert_success;
  doc.service_time_sum += answer.SERVICE_TIME;
}

// Delete (is_update false) or update: look the document up by its
// sections, then change the one found.
void Change(T_DOC& doc, const Cparameter_t& db_info, const Outgoing& out,
            bool is_update) {
  const int n = doc.doc_count;
  const std::string N = std::to_string(n);
  const std::string label = is_update ? "UPDATE" : "DELETE";
  // References into doc, so the steps below change its update or delete counters directly.
  int& fail = is_update ? doc.update_fail : doc.delete_fail;
  int& success = is_update ? doc.update_success : doc.delete_success;
  ++fail;
  if (out.table.empty()) {
    std::cout << "ERROR(" << label << ")-[" << N
              << Ko(is_update ? "] : 수정될 문서의 테이블을 지정하시기 바랍니다.\n"
                              : "] : 삭제될 문서의 테이블을 지정하시기 바랍니다.\n");
    StopRun();
  }
  if (out.table != kAllTables && getTableID(out.table, db_info) < 0) {
    std::cout << "ERROR(" << label << ")-[" << N << Ko("] : 테이블명[") << out.table
              << Ko("]을 찾을 수 없습니다") << std::endl;
    StopRun();
  }

  Cparameter_t lookup, found;
  lookup.TABLE_NAME.push_back(out.table);
  lookup.DOCUMENT.push_back(DocumentOf(out, 0));
  const int status = doc.request("GET_DOCUMENT_ID_WITH_DOCUMENT", lookup, found);
  // Tested before the status, so two or more matches are reported as too many whatever the status
  // says. Past this point at most one document is left.
  if (found.DOCUMENT.size() >= 2) {
    TooMany(doc, is_update ? "update" : "delete", out, found, label, n);
    return;
  }
  if (status != 0 || found.DOCUMENT.empty()) {
    const std::string why =
        status != 0 ? ErrorText(found)
                    : "no document matches in table[" + out.table + "]";
    LookupFailed(doc, "ERROR(" + label + ")-[" + N + "] : " + why, out, !is_update);
    return;
  }
  // Lookup time counts as service time in the check pass too; the time of the change itself is
  // added at the end.
  doc.service_time_sum += found.SERVICE_TIME;

  // Refers into `found`, which therefore must stay unchanged until the last use of `match`.
  const Cdocument_t& match = found.DOCUMENT[0];
  Cparameter_t request, answer;
  if (is_update) {
    // An update sends all sections of the body under the ids that were found; a delete sends the
    // two ids alone.
    request.DOCUMENT.push_back(DocumentOf(out, match.Table_Id));
  } else {
    request.DOCUMENT.emplace_back();
    request.DOCUMENT[0].Table_Id = match.Table_Id;
  }
  request.DOCUMENT[0].Document_Id = match.Document_Id;
  // The lookup above has run in the check pass as well, so a missing or ambiguous target is
  // reported there, before a changing request is made.
  if (!doc.execute_flag) {
    --fail;
    PrintProgress(doc, '.');
    return;
  }
  if (doc.request(is_update ? "UPDATE_DOCUMENT" : "DELETE_DOCUMENT", request,
                  answer) != 0) {
    ChangeFailed(doc, label, "ERROR(" + label + ")-[" + N + "] : " + ErrorText(answer),
                 answer);
    return;
  }
  if (doc.print_more_flag) {
    // A delete's answer holds no document: the ids shown are those sent.
    const Cdocument_t& shown =
        answer.DOCUMENT.empty() ? request.DOCUMENT[0] : answer.DOCUMENT[0];
    std::cout << label << "(" << out.table;
    if (is_update) std::cout << "[" << match.Table_Id << "," << match.Document_Id << "]";
    std::cout << ")-" << N << " : [";
    PrintKeys(out);
    std::cout << "]<-->[" << shown.Table_Id << "," << shown.Document_Id << "]"
              << std::endl;
  } else {
    PrintProgress(doc, is_update ? 'U' : 'D');
  }
  // Reached only when the server accepted the change; the advance failure turns into a success.
  --fail;
  ++success;
  doc.service_time_sum += answer.SERVICE_TIME;
}

}  // namespace

void check_server(T_DOC& doc) {
  Cparameter_t request, answer;
  if (doc.request("CHECK_STATUS", request, answer) != 0) ServerFailure(doc, answer);
}

void getDBInfo(T_DOC& doc, Cparameter_t& db_info) {
  Cparameter_t request;
  // On failure db_info holds the error answer instead of a description, and its message is what
  // gets printed.
  if (doc.request("GET_DB_INFO", request, db_info) != 0) ServerFailure(doc, db_info);
}

int ProcessingDocument(T_DOC& doc, const Cparameter_t& db_info) {
  // Code 4 is skip in ActionCode. It is handled before the body is split, so a skipped document
  // may have a malformed body or an unknown table.
  if (doc.action_flag == 4) {
    if (doc.print_more_flag)
      std::cout << "SKIP-" << doc.doc_count << std::endl;
    else
      PrintProgress(doc, 'S');
    ++doc.skip_count;
    return 1;
  }
  Outgoing out;
  // A body that cannot be split ends the run even with force_flag, after being dumped in full.
  if (AnalyzeDocument(doc, out.names, out.values) < 0) {
    std::cout << "ERROR [" << doc.doc_count << "] : AnalyzeDocument()\n"
              << Ko("=============== 문서 덤프 ===============================\n")
              << doc.doc_text << std::endl;
    StopRun();
  }
  // Has to follow the split, because it works on the separate names and values, and precede the
  // requests built from them.
  if (doc.convert_flag) ChangeSpecialChars(doc, out.names, out.values);
  // The table can be empty here although OpenDocument accepted the line: table="" counts as given.
  // The default then applies, and if that is empty too, Insert and Change end the run.
  out.table = doc.table_name.empty() ? doc.default_table_name : doc.table_name;
  // A table without a schema entry is no error at this point; the keys are then just left out of
  // the messages.
  out.has_schema = getPKLists(out.table, db_info, out.pk_lists) > 0;
  switch (doc.action_flag) {
    case 1: Insert(doc, db_info, out); break;
    case 2: Change(doc, db_info, out, false); break;
    case 3: Change(doc, db_info, out, true); break;
    default: break;
  }
  return 1;
}

int IndexBulkDocuments(T_DOC& doc) {
  for (const std::string& table : table_lists) {
    Cparameter_t request, answer;
    request.TABLE_NAME.push_back(table);
    request.COUNTER = doc.bulk_unit;
    if (doc.request("INDEX_BULK_DOCUMENT", request, answer) != 0) {
      std::cout << "ERROR : " << ErrorText(answer) << std::endl;
      return -1;
    }
  }
  return 0;
}

int getTableID(const std::string& table, const Cparameter_t& db_info) {
  // The comparison is exact, including case. A name present in two schemas resolves to the earlier
  // one, and getPKLists walks in the same order, so id and keys come from the same schema.
  for (const Cschema_info_t& schema : db_info.SCHEMA_INFO)
    for (const Ctable_info_t& info : schema.Table_Info)
      if (info.Table_Name == table) return info.Table_Id;
  return -1;
}

int getPKLists(const std::string& table, const Cparameter_t& db_info,
               std::vector<std::string>& pk_lists) {
  for (const Cschema_info_t& schema : db_info.SCHEMA_INFO) {
    for (const Ctable_info_t& info : schema.Table_Info) {
      if (info.Table_Name != table) continue;
      // Appends without clearing, so the caller passes an empty vector. A schema without primary
      // sections still returns 1.
      for (const Cprimary_section_t& pk : schema.Primary_Section)
        pk_lists.push_back(pk.Primary_Section_Name);
      return 1;
    }
  }
  return -1;
}

int printPKLists(const std::vector<std::string>& pk_lists,
                 const std::vector<std::string>& names,
                 const std::vector<std::string>& values) {
  if (pk_lists.empty()) return 1;
  std::string joined;
  for (size_t i = 0; i < names.size() && i < values.size(); ++i)
    for (const std::string& key : pk_lists)
      if (key == names[i]) joined += values[i] + "|";
  // Tells no matching section apart from empty values: one key section with an empty value makes
  // "|", not "", and so does not print the marks.
  if (joined.empty()) {
    std::cout << "#########";
    return 1;
  }
  // Drops the separator after the last value: "A|7|" becomes "A|7".
  joined.pop_back();
  std::cout << UECONVCODE(joined);
  return 1;
}

int makeQuery(const std::vector<std::string>& pk_lists,
              const std::vector<std::string>& names,
              const std::vector<std::string>& values, std::string& query) {
  std::vector<std::string> pk_values;
  for (size_t i = 0; i < names.size() && i < values.size(); ++i)
    for (const std::string& key : pk_lists)
      if (key == names[i]) {
        // A body section adds at most one value, even if its name stood twice in pk_lists. A key
        // section missing from the body makes the count fall short of pk_lists, which ends the run
        // below.
        pk_values.push_back(values[i]);
        break;
      }
  if (pk_values.size() != pk_lists.size()) {
    std::cout << Ko("ERROR : 기본키가 정확한지 확인하시기 바랍니다") << "\n"
              << "pk_lists.size() = " << pk_lists.size() << "\n"
              << "pk_values.size() = " << pk_values.size() << "\n";
    for (const std::string& key : pk_lists) std::cout << key << "\n";
    for (const std::string& name : names) std::cout << name << "\n";
    std::cout.flush();
    StopRun();
  }
  query.clear();
  for (size_t i = 0; i < pk_lists.size(); ++i) {
    if (i) query += " & ";
    query += "(" + pk_lists[i] + " : " + pk_values[i] + ")";
  }
  return 1;
}

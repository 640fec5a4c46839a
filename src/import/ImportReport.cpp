/*
 * Turns the counters of one file or of a whole run into text for standard output and the log.
 * PrintProgress writes a letter while documents are handled; after a file, PrintFileReport formats
 * the T_DOC's own figures, and RunTotals::Add folds the same fields into the totals behind
 * PrintFinalReport and PrintLogReport. The reports share the helpers TimeLines and CounterLines,
 * so a change there shows on the console and in the log alike. Start and end times must be set
 * before a report is asked for.
 */
#include "import/ImportReport.h"

#include <ctime>
#include <iostream>

namespace {

const std::string kDashes(60, '-');
const std::string kEquals(60, '=');

struct Counter {
  const char* label;
  int success;
  int fail;
};

// "\t insert : [try-..]" lines for the counters that were tried.
void CounterLines(std::ostream& out, const Counter (&counters)[3], int skips) {
  for (const Counter& c : counters) {
    // The number tried is derived, not stored: 3 successes and 1 failure print as [try-4,
    // success-3, fail-1]. A pair that was never tried gives no line.
    if (c.success + c.fail <= 0) continue;
    out << "\t " << c.label << " : [try-" << c.success + c.fail << ", success-"
        << c.success << ", fail-" << c.fail << "]\n";
  }
  // Skips have neither success nor failure, so they stay outside the array.
  if (skips > 0) out << "\t skip   : [" << skips << "]\n";
}

// Averages divide as floating point; a run without documents prints what
// the stream makes of a division by zero.
void TimeLines(std::ostream& out, const char* execution, const char* service,
               int seconds, int service_ms, int documents) {
  // The double keeps the fraction of both averages: 10 seconds over 4 documents give 2.5. Service
  // time is cut to whole seconds first, so 2500 ms over 4 documents print as 2 seconds with an
  // average of 0.5.
  const double docs = documents;
  out << execution << seconds << " seconds [avg. " << seconds / docs << "]\n"
      << service << service_ms / 1000 << " seconds [avg. "
      << (service_ms / 1000) / docs << "]\n";
}

// Writes the same block to either stream; `processed` comes from the caller because the console
// and the log word that line differently.
void FileBlock(std::ostream& out, const T_DOC& doc, const std::string& processed) {
  const Counter counters[3] = {{"insert", doc.insert_success, doc.insert_fail},
                               {"delete", doc.delete_success, doc.delete_fail},
                               {"update", doc.update_success, doc.update_fail}};
  out << kDashes << "\n"
      << Ordinal(doc.file_ordinal) << "filename : " << doc.file_name << "\n"
      << Ko("시작 시간 : ") << ReportTime(doc.file_start_time) << "\n"
      << Ko("종료 시간 : ") << ReportTime(doc.file_end_time) << "\n"
      << kDashes << "\n";
  TimeLines(out, "total execution time : ", "TARVINO service time : ",
            doc.file_end_time - doc.file_start_time, doc.service_time_sum,
            doc.doc_count);
  out << processed;
  CounterLines(out, counters, doc.skip_count);
}

}  // namespace

// Leaves start_time and end_time alone. It adds without checking, so call it once per file with a
// T_DOC whose counters cover that file only; otherwise documents are counted twice.
void RunTotals::Add(const T_DOC& doc) {
  insert_success += doc.insert_success;
  insert_fail += doc.insert_fail;
  delete_success += doc.delete_success;
  delete_fail += doc.delete_fail;
  update_success += doc.update_success;
  update_fail += doc.update_fail;
  skip_count += doc.skip_count;
  documents += doc.doc_count;
  service_time_sum += doc.service_time_sum;
}

void PrintProgress(const T_DOC& doc, char letter) {
  std::cout << letter;
  // Relies on doc_count already including the current document: the 100th letter is followed by "
  // [100]" and a line break. ProcessingOneFile prints the count of an unfinished row.
  if (doc.doc_count % 100 == 0) std::cout << " [" << doc.doc_count << "]\n";
}

void PrintFileReport(T_DOC& doc) {
  // The check pass gets this one line and returns before the log is touched.
  if (!doc.execute_flag) {
    std::cout << "\n" << doc.doc_count << " document(s) checked\n";
    return;
  }
  std::cout << "\n";
  FileBlock(std::cout, doc,
            "total " + std::to_string(doc.doc_count) + " document(s) processed\n");
  // The log stream is a member of doc and is written to here, which is why the parameter is not
  // const.
  if (doc.log_flag)
    FileBlock(doc.log_stream, doc,
              "processed document(s) : " + std::to_string(doc.doc_count) + "\n");
}

void PrintFinalReport(const RunTotals& run, size_t files) {
  const Counter counters[3] = {{"insert", run.insert_success, run.insert_fail},
                               {"delete", run.delete_success, run.delete_fail},
                               {"update", run.update_success, run.update_fail}};
  std::ostream& out = std::cout;
  out << "\n" << kEquals << "\n";
  TimeLines(out, "TOTAL EXECUTION TIME : ", "TARVINO SERVICE TIME : ",
            run.end_time - run.start_time, run.service_time_sum, run.documents);
  out << "TOTAL " << files << " FILE(s) PROCESSED\n"
      << kEquals << "\n"
      << "TOTAL " << run.documents << " DOCUMENT(s) PROCESSED\n";
  CounterLines(out, counters, run.skip_count);
  out << kEquals << "\n"
      << "FOR APPLICATION\n"
      << "TOTAL : " << run.documents << "\n";
  // Paired with `counters` by index, so both arrays must keep the order insert, delete, update.
  const char* labels[3] = {"INSERT : TRY[", "DELETE : TRY[", "\t UPDATE : TRY["};
  for (int i = 0; i < 3; ++i) {
    const Counter& c = counters[i];
    // Follows the rule of CounterLines. Two inserts that succeeded and one that failed give INSERT
    // : TRY[3] SUCCESS[2] FAIL[1].
    if (c.success + c.fail <= 0) continue;
    out << labels[i] << c.success + c.fail << "] SUCCESS[" << c.success
        << "] FAIL[" << c.fail << "]\n";
  }
  out.flush();
}

// Writes to the stream it is given and leaves flushing and closing to the stream's owner.
void PrintLogReport(std::ostream& log, const RunTotals& run, size_t files) {
  const Counter counters[3] = {{"insert", run.insert_success, run.insert_fail},
                               {"delete", run.delete_success, run.delete_fail},
                               {"update", run.update_success, run.update_fail}};
  log << kEquals << "\n"
      << Ko("전체 시작 시간 : ") << ReportTime(run.start_time) << "\n"
      << Ko("전체 종료 시간 : ") << ReportTime(run.end_time) << "\n"
      << kEquals << "\n"
      << "TOTAL PROCESSED FILE(S) : " << files << "\n"
      << "TOTAL PROCESSED DOCUMENT(S) : " << run.documents << "\n";
  TimeLines(log, "TOTAL EXECUTION TIME : ", "TARVINO SERVICE TIME : ",
            run.end_time - run.start_time, run.service_time_sum, run.documents);
  CounterLines(log, counters, run.skip_count);
  log << kEquals << "\n";
}

std::string ReportTime(int seconds) {
  const std::time_t t = seconds;
  // localtime_r fills this local struct instead of the static one that localtime shares between
  // callers.
  std::tm local{};
  ::localtime_r(&t, &local);
  char buf[128];
  // strftime returns the length without the terminating zero, or 0 when the text does not fit,
  // which would give an empty string. This format needs roughly 40 bytes, far below the 128
  // available.
  const size_t n =
      std::strftime(buf, sizeof buf, "%Y년 %m월 %d일 (%H시 %M분 %S초)", &local);
  return Ko(std::string(buf, n));
}

std::string Ordinal(unsigned n) {
  switch (n) {
    case 1: return "1st ";
    case 2: return "2nd ";
    case 3: return "3rd ";
    default: return std::to_string(n) + "th ";
  }
}

void print_usage() {
  // Plain text with no tie to the code that parses the command line, so a new or changed option
  // has to be entered here by hand.
  static const char* const kOptions[] = {
      "-v         : Print current version",
      "-ip=xxx    : Ip address",
      "-port=xxx  : Port number",
      "-f=xxx     : Filename to be processed",
      "-execute   : Run with check",
      "-EXECUTE   : Run without check",
      "-p         : Print more imformation ",
      "-o         : Keep running even when it failed",
      "-l         : Save some imformation to a log file",
      "-t=xxx     : Table name for insert|delete|update",
      "             Use \"all\" to select all tables",
      "-nc        : DO NOT Convert special chars(&amp; &lt; &gt) : Default=change",
      "-s=xxx,yyy : sections for \"Converting special chars\"(all sections if not defined)",
      "-a=xxx     : [INSERT|insert*|DELETE|delete|UPDATE|update|SKIP|skip]",
  };
  std::cout << "Usage:: "
            << "tarvino_import [-v] -ip<ip address> -port<port number> -f<filename> "
               "[-execute|EXECUTE] [-p] [-o] [-l] [-t<table name>] [-a<action>]\n";
  for (const char* line : kOptions) std::cout << "          " << line << "\n";
  std::cout << "                       Lowercase : Use it when an action was not defined\n"
            << "                       Uppercase : Use it when an action was not "
               "defined or lowercased\n\n"
            << "\n"
            << "          * = Default if not provided explicity.\n";
  std::cout.flush();
}

// Shows the fields as they stand at the moment of the call. The table name, action flag and
// encoding change while files are read, so the output depends on when it is called.
void print_moonseo(const T_DOC& doc) {
  const std::string line(52, '-');
  std::cout << line << "\n"
            << "TARVINO_IP         : " << doc.server_ip << "\n"
            << "TARVINO_PORT       : " << doc.server_port << "\n"
            << "DEFAULT ACTION     : " << doc.default_action << "\n"
            << "DEFAULT TABLE NAME : " << doc.default_table_name << "\n"
            << "PRINT_MORE_FLAG    : " << doc.print_more_flag << "\n"
            << "LOG FLAG           : " << doc.log_flag << "\n"
            << "EXECUTE FLAG       : " << doc.execute_flag << "\n"
            << "ACTION FLAG        : " << doc.action_flag << "\n"
            << "ENCODING           : " << doc.encoding << "\n"
            << "FORCE FLAG         : " << doc.force_flag << "\n"
            << "BULK UNIT          : " << doc.bulk_unit << "\n"
            << "TABLE NAME         : " << doc.table_name << "\n"
            << "FILE NAME          : " << doc.file_name << "\n";
  if (!doc.convert_sections.empty()) {
    std::cout << "SECTION LISTS(for NOT REMOVING special chars of section value) : "
              << doc.file_name << "\n";
    for (const std::string& name : doc.convert_sections)
      std::cout << "    - SECTION NAME       : " << name << "\n";
  }
  std::cout << line << std::endl;
}

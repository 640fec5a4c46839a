// What the import tool prints: progress letters, the per-file report (on
// standard output, and into the log in the changing pass), the final and
// log reports of a run, the usage text and the settings dump. Output only;
// nothing here fails. One thread.
#ifndef TARVINO_IMPORT_IMPORTREPORT_H_
#define TARVINO_IMPORT_IMPORTREPORT_H_

#include <ostream>
#include <string>

#include "import/T_DOC.h"

// The figures of a whole run.
struct RunTotals {
  int insert_success = 0, insert_fail = 0;
  int delete_success = 0, delete_fail = 0;
  int update_success = 0, update_fail = 0;
  int skip_count = 0;
  int documents = 0;
  int start_time = 0, end_time = 0;  // seconds since the epoch
  int service_time_sum = 0;          // milliseconds

  // Adds one file's documents, counters and service time.
  void Add(const T_DOC& doc);
  int Failures() const { return insert_fail + delete_fail + update_fail; }
};

// The document's letter, and " [N]\n" after every hundredth document.
void PrintProgress(const T_DOC& doc, char letter);
// The report after one file of the current pass.
void PrintFileReport(T_DOC& doc);
void PrintFinalReport(const RunTotals& run, size_t files);
void PrintLogReport(std::ostream& log, const RunTotals& run, size_t files);

// Local time as "%Y년 %m월 %d일 (%H시 %M분 %S초)", in EUC-KR.
std::string ReportTime(int seconds);
// "1st ", "2nd ", "3rd ", otherwise the number and "th ".
std::string Ordinal(unsigned n);

void print_usage();
void print_moonseo(const T_DOC& doc);

#endif  // TARVINO_IMPORT_IMPORTREPORT_H_

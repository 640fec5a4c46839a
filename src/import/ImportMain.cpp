/*
 * Runs the import command from its arguments to its exit status. ImportMain owns the document
 * state and the log descriptor and calls Run, which reads the options, refuses missing ones,
 * contacts the server, expands the patterns into one file list and hands that list to RunPass for
 * checking, executing or both. One T_DOC carries options, per-file state and pending log text
 * through all these steps. An early stop reaches ImportMain as a RunStopped exception, whose
 * status becomes the result.
 */
#include "import/ImportMain.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <ctime>
#include <iostream>
#include <vector>

#include "common/Conversion.h"
#include "common/HelpOption.h"
#include "import/ImportClient.h"
#include "import/ImportFileList.h"
#include "import/ImportReport.h"
#include "import/ProcessingDocument.h"
#include "import/ProcessingOneFile.h"
#include "import/RedirectStdout.h"
#include "common/TarvinoDomParser.h"
#include "common/UniqueFd.h"

namespace {

const std::string kDashes(60, '-');

struct Options {
  std::vector<std::string> patterns;
  std::string mode = "check";
  std::string log_name;
};

int Now() { return static_cast<int>(std::time(nullptr)); }

// Strips leading blanks and tabs only; trailing ones stay, and a text of nothing else becomes
// empty.
std::string rm_space(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : text.substr(first);
}

// "log-" + local time + ".txt" in the current directory.
std::string getLogFileName() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  char buf[64];
  const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d.%H%M", &local);
  return "log-" + std::string(buf, n) + ".txt";
}

// Option values are taken whole, however long.
bool Value(const std::string& arg, const char* prefix, std::string& value) {
  const std::string p(prefix);
  if (arg.compare(0, p.size(), p) != 0) return false;
  value = rm_space(arg.substr(p.size()));
  return true;
}

// Arguments that match no option are ignored. A repeated option overrides the earlier value,
// except -f= and -s=, which accumulate.
void ReadOptions(int argc, char** argv, T_DOC& doc, Options& opt) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string v;
    if (Value(arg, "-ip=", v)) doc.server_ip = v;
    if (Value(arg, "-port=", v)) doc.server_port = Conversion::StrToInt(v);
    if (Value(arg, "-f=", v)) opt.patterns.push_back(v);
    if (arg == "-execute") opt.mode = "execute";
    if (arg == "-EXECUTE") opt.mode = "EXECUTE";
    if (arg == "-p") doc.print_more_flag = 1;
    if (arg == "-o") doc.force_flag = 1;
    if (arg == "-l") {
      doc.log_flag = 1;
      opt.log_name = getLogFileName();
    }
    if (Value(arg, "-t=", v))
      doc.default_table_name = v == "all" ? "_TARVINO_ALL_TABLES_" : v;
    if (Value(arg, "-a=", v)) doc.default_action = v;
    if (arg == "-nc") doc.convert_flag = 0;
    if (Value(arg, "-s=", v)) {
      // For "a,b" the first round inserts "a" and sets start to 2; the second finds no comma, so
      // the count npos - 2 still reaches the end and "b" is inserted before the loop breaks. An
      // empty value inserts one empty name.
      for (size_t start = 0;;) {
        const size_t comma = v.find(',', start);
        doc.convert_sections.insert(v.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    }
    if (Value(arg, "-bulk=", v)) {
      const int n = Conversion::StrToInt(v);
      // Tested while still signed: a negative number cast to unsigned would become a huge unit.
      doc.bulk_unit = n < 1 ? 1000 : static_cast<unsigned>(n);
    }
  }
}

// Does not return, so the checks in Run can rely on their condition once past it.
[[noreturn]] void Refuse(const std::string& utf8_line) {
  std::cout << Ko(utf8_line) << std::endl;
  StopRun();
}

// Accepts all-upper or all-lower spelling only; "Insert" is refused.
bool KnownAction(const std::string& action) {
  static const char* const kActions[] = {"INSERT", "insert", "DELETE", "delete",
                                         "UPDATE", "update", "SKIP",   "skip"};
  for (const char* a : kActions)
    if (action == a) return true;
  return false;
}

// Does nothing without an open log. Short writes continue from `done`, and the stream is emptied
// afterwards so that the next call writes only newer text.
void WriteLog(T_DOC& doc, const UniqueFd& log_fd) {
  if (!log_fd) return;
  const std::string text = doc.log_stream.str();
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(log_fd.get(), text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  doc.log_stream.str("");
}

// One pass over the files; the run's figures come back in `run`.
void RunPass(T_DOC& doc, const Cparameter_t& db_info,
             const std::vector<std::string>& files, RunTotals& run,
             const UniqueFd& log_fd) {
  const bool execute = doc.execute_flag != 0;
  for (size_t k = 0; k < files.size(); ++k) {
    doc.ResetFile();
    doc.file_name = files[k];
    if (execute) {
      doc.file_start_time = doc.file_end_time = Now();
      ++doc.file_ordinal;
    }
    std::cout << kDashes << "\n"
              << (execute ? " execute (" : " check (") << k + 1 << "/"
              << files.size() << ") : [" << files[k] << "]\n"
              << kDashes << "\n";
    if (ProcessingOneFile(doc, db_info) < 0) {
      std::cout << (execute ? "ERROR in ProcessingOneFile(" : "ERROR : ProcessingOneFile(")
                << files[k] << ")" << std::endl;
      // Without -o the first failing file ends the run. With it the failure is kept in run_failed
      // for the exit status, and the file is still added to the totals below.
      if (!doc.force_flag) StopRun();
      doc.run_failed = true;
    }
    std::cout << kDashes << std::endl;
    run.Add(doc);
    // Written after each file, so the log of finished files is already out if a later file stops
    // the run.
    if (execute) WriteLog(doc, log_fd);
  }
}

// A run succeeds only when every document of every file went through.
int RunStatus(const T_DOC& doc, const RunTotals& run) {
  // run_failed covers files that failed as a whole and patterns that gave no file; Failures()
  // covers what the totals counted.
  return doc.run_failed || run.Failures() > 0 ? kRunFailed : 0;
}

int Run(int argc, char** argv, T_DOC& doc, ImportRequestFn request,
        UniqueFd& log_fd) {
  // Tested before the argument count below, which a lone "-v" would not pass.
  if (argc == 2 && std::string(argv[1]).rfind("-v", 0) == 0) {
    std::cout << "tarvino_import ver 1.0.0 for TARVINO ver 2.0.1\n";
    return 0;
  }
  if (AsksForHelp(argc, argv)) {
    print_usage();
    return 0;
  }
  // The program name plus the three required options: -ip=, -port= and -f=.
  if (argc < 4) {
    print_usage();
    return 255;
  }
  Options opt;
  ReadOptions(argc, argv, doc, opt);
  if (doc.server_ip.empty()) Refuse("ERROR : IP 주소가 정의되지 않았습니다");
  if (doc.server_port < 1) Refuse("ERROR : PORT가 정의되지 않았습니다");
  if (opt.patterns.empty()) Refuse("ERROR : 화일이름을 지정하지 않았습니다");
  // A request function given by the caller replaces the network client. The default one needs the
  // address and port, hence its place after their checks.
  doc.request = request ? std::move(request)
                        : MakeClientRequest(doc.server_ip, doc.server_port);

  check_server(doc);
  if (!doc.default_action.empty() && !KnownAction(doc.default_action)) {
    std::cout << Ko("디폴트 액션(") << doc.default_action
              << Ko(")값이 잘못되었습니다\n");
    print_usage();
    StopRun();
  }
  Cparameter_t db_info;
  getDBInfo(doc, db_info);

  std::vector<std::string> files;
  for (const std::string& pattern : opt.patterns) {
    std::vector<std::string> matched;
    // Files without a match (-1) refuse the whole run, while a missing or empty directory (0) only
    // marks it as failed.
    const int expanded = ExpandPathFile(pattern, matched);
    if (expanded < 0)
      Refuse("ERROR : 매치 되는 화일이 없습니다 (" + pattern + ")");
    if (expanded == 0) {
      // The run goes on with the other patterns, but a script must be able
      // to tell a mistyped path from an import that had nothing left to do.
      std::cout << Ko(PatternDirectoryExists(pattern)
                          ? "ERROR : 디렉토리에 화일이 없습니다 ("
                          : "ERROR : 디렉토리가 없습니다 (")
                << pattern << ")" << std::endl;
      doc.run_failed = true;
    }
    files.insert(files.end(), matched.begin(), matched.end());
  }

  // Opened before either pass, so a log that cannot be created stops the run before any document
  // is processed.
  if (doc.log_flag) {
    // Never through a link someone left under the log's name.
    log_fd.reset(::open(opt.log_name.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                        0644));
    if (!log_fd) {
      std::cout << "ERROR : log file(" << opt.log_name << ") open failed....\n";
      StopRun();
    }
  }

  RunTotals run;
  // "check" makes only this pass, "execute" goes on to the second pass if this one counted no
  // failures, and "EXECUTE" skips it.
  if (opt.mode != "EXECUTE") {
    doc.execute_flag = 0;
    RunPass(doc, db_info, files, run, log_fd);
    std::cout << "\ntotal " << files.size() << " file(s) [" << run.documents
              << " document(s)] checked\n";
    if (opt.mode == "check") return RunStatus(doc, run);
    if (run.Failures() > 0) {
      std::cout << "ERROR : next jobs were stopped because of some errors\n";
      return kRunFailed;
    }
  }

  // Starts from fresh totals; otherwise an "execute" run would count each document twice, once per
  // pass.
  run = RunTotals();
  run.start_time = Now();
  doc.execute_flag = 1;
  RunPass(doc, db_info, files, run, log_fd);
  run.end_time = Now();
  PrintFinalReport(run, files.size());
  if (doc.log_flag) {
    // The report goes into the log stream first, so the WriteLog after it must come before the
    // descriptor is closed.
    PrintLogReport(doc.log_stream, run, files.size());
    WriteLog(doc, log_fd);
    log_fd.reset();
    std::cout << "\nlog file --> [" << opt.log_name << "]";
  }
  return RunStatus(doc, run);
}

}  // namespace

int ImportMain(int argc, char** argv, ImportRequestFn request) {
  // A server that closes early is an ordinary request error, not a death.
  ::signal(SIGPIPE, SIG_IGN);
  // Keeps the XML platform up for the whole run: every request parses an
  // answer, and starting the platform again each time costs milliseconds.
  TarvinoDomParser xml_platform;
  // Declared outside the try block so that the handler can still reach the pending log text and
  // the open descriptor.
  T_DOC doc;
  UniqueFd log_fd;
  int status;
  try {
    status = Run(argc, argv, doc, std::move(request), log_fd);
  } catch (const RunStopped& stop) {
    // Saves what was logged since the last file was completed, which RunPass had no chance to
    // write.
    WriteLog(doc, log_fd);
    status = stop.status;
  }
  RedirectStdoutRelease();
  std::cout.flush();
  return status;
}

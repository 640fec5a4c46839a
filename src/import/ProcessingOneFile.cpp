/*
 * Reads one import file line by line and hands its documents to ProcessingDocument.
 * ProcessingOneFile opens the file, lets ReadHeader step through HeaderState up to the XML
 * declaration, takes the encoding from that line and looks for the group tag; ReadDocuments then
 * collects each body. An opening line sets the action and table in T_DOC, and the closing line
 * sends the body under them, so that order matters. Tags are found by searching whole lines, and
 * text sharing a line with a document tag does not enter the body. Bulk indexing and the file
 * report come last.
 */
#include "import/ProcessingOneFile.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <ext/stdio_filebuf.h>
#include <istream>
#include <iostream>

#include "common/FileUtil.h"
#include "import/ImportReport.h"
#include "import/ProcessingDocument.h"

namespace {

bool Has(const std::string& line, const char* part) {
  return line.find(part) != std::string::npos;
}

// The value after the first `attribute` (which ends in a quote) up to the
// next quote: 1 found, 0 no attribute, -1 no closing quote.
int QuotedValue(const std::string& line, const std::string& attribute,
                std::string& value) {
  // With action=" as the attribute, the line <DOCUMENT action="delete" table="news"> gives delete.
  // An empty pair of quotes counts as found, with an empty value.
  const size_t at = line.find(attribute);
  if (at == std::string::npos) return 0;
  const size_t start = at + attribute.size();
  const size_t end = line.find('"', start);
  if (end == std::string::npos) return -1;
  value = line.substr(start, end - start);
  return 1;
}

bool SameNoCase(const std::string& a, const std::string& b) {
  // The size test must come first: std::equal reads as many characters of b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), nocase_compare);
}

int ActionCode(const std::string& action) {
  static const char* const kActions[] = {"insert", "delete", "update", "skip"};
  // The position gives the code: insert 1, delete 2, update 3, skip 4. ProcessingDocument switches
  // on these numbers, so the order of the names is fixed.
  for (int i = 0; i < 4; ++i)
    if (SameNoCase(action, kActions[i])) return i + 1;
  return -1;
}

[[noreturn]] void LineError(const std::string& message, const std::string& line) {
  std::cout << Ko(message) << " line : [" << line << "]" << std::endl;
  StopRun();
}

// Takes action and table from an opening line into the run state.
void OpenDocument(T_DOC& doc, const std::string& line) {
  std::string action, table;
  if (getAction(doc.default_action, line, action) < 0)
    LineError("ERROR : 액션이 정의되지 않았거나 잘못 정의되어 있습니다", line);
  if (getTableName(doc.default_table_name, line, table) < 0)
    LineError("ERROR : 테이블이 정의되지 않았거나 잘못 정의되어 있습니다", line);
  doc.table_name = table;
  doc.action_flag = ActionCode(action);
  // Happens with action="" unless an uppercase default replaced it. ActionCode gives -1 for this
  // too, so the test comes before the general one to print its own message.
  if (action.empty()) {
    std::cout << Ko("ERROR : 액션이 잘못 정의되어 있습니다") << "\nline  : [" << line
              << "]\naction(" << action.size() << ") : " << action << std::endl;
    StopRun();
  }
  if (doc.action_flag < 0) {
    std::cout << Ko("ERROR  : 액션이 잘못 정의되어 있습니다") << "\naction : ["
              << action << "]\nline   : [" << line << "]" << std::endl;
    StopRun();
  }
}

// -1 with force_flag, else the run ends.
int FileError(const T_DOC& doc, const std::string& message) {
  std::cout << message << std::endl;
  if (doc.force_flag) return -1;
  StopRun();
}

// Reads the header; 0 when the declaration line was found (its text in
// `line`), -1 when the file is to be given up.
int ReadHeader(T_DOC& doc, std::istream& in, std::string& line, long& line_no) {
  int state = 1;
  while (std::getline(in, line)) {
    ++line_no;
    const bool ended = !in.eof();
    for (size_t i = 0; i <= line.size() && state > 0 && state != 13; ++i) {
      // getline strips the line break, so it is fed back as '\n' after the last character. A last
      // line that ends without one gets none.
      if (i == line.size() && !ended) break;
      state = HeaderState(state, i < line.size() ? line[i] : '\n');
    }
    if (state < 0)
      return FileError(doc, "ERROR : there are some errors in header part[" +
                                doc.file_name + "]");
    if (state == 13) break;
  }
  // Also catches an empty file, or one holding only comments, where the state never reaches 13.
  if (state != 13 || !Has(line, "<?xml"))
    return FileError(doc, "ERROR : can't find xml header in file[" +
                              doc.file_name + "]");
  return 0;
}

int Encoding(const std::string& line) {
  static const char* const kEucKr[] = {"EUC-KR", "euc-kr", "EUCKR", "euckr"};
  static const char* const kUtf8[] = {"UTF-8", "utf-8", "UTF8", "utf8"};
  // The name must stand in double quotes on the declaration's own line, in one of the listed
  // spellings; Utf-8, for instance, gives -1. Otherwise 0 means EUC-KR and 1 UTF-8.
  for (const char* name : kEucKr)
    if (Has(line, ("encoding=\"" + std::string(name) + "\"").c_str())) return 0;
  for (const char* name : kUtf8)
    if (Has(line, ("encoding=\"" + std::string(name) + "\"").c_str())) return 1;
  return -1;
}

// The documents of the group, each handed to the document requests.
void ReadDocuments(T_DOC& doc, const Cparameter_t& db_info, std::istream& in,
                   long line_no) {
  std::string line;
  bool open = false;
  long open_line = 0;
  std::string body;
  while (std::getline(in, line)) {
    ++line_no;
    if (Has(line, "</DOCGRP>")) break;
    // Does not match a closing tag, since the slash in </DOCUMENT comes before the name.
    if (Has(line, "<DOCUMENT")) {
      if (open) {
        const std::string dashes(89, '-');
        std::cout << Ko("ERROR : 문서가 잘못 구성되어 있습니다(</DOCUMENT>태그가 나오기 전에 <DOCUMENT>태그가 나옴\n")
                  << dashes << "\n" << body << "\n" << dashes << std::endl;
        StopRun();
      }
      OpenDocument(doc, line);
      open = true;
      open_line = line_no;
    } else if (Has(line, "</DOCUMENT")) {
      if (!open) {
        // Sending an empty body under the last document's action would
        // change data nobody asked to change.
        std::cout << "\nERROR : </DOCUMENT> without an open <DOCUMENT> in file["
                  << doc.file_name << "] line " << line_no << " : [" << line
                  << "]" << std::endl;
        // The stray tag is passed over and reading goes on, but the run is marked as failed.
        doc.run_failed = true;
        continue;
      }
      // Raised before the document is handled, because messages and progress use doc_count as its
      // number.
      ++doc.doc_count;
      doc.doc_text = std::move(body);
      // A moved-from string has unspecified content, so it is cleared before the next body is
      // collected.
      body.clear();
      open = false;
      ProcessingDocument(doc, db_info);
    } else if (open) {
      body += line;
      body += '\n';
    }
  }
  // The file or the group ended inside a document. Its body may be cut short, so it is neither
  // counted nor sent.
  if (open) {
    std::cout << "\nWARNING : the document opened at line " << open_line
              << " in file[" << doc.file_name
              << "] is not closed; it was not sent" << std::endl;
    doc.run_failed = true;
  }
}

}  // namespace

int HeaderState(int state, char c) {
  const bool blank = c == ' ' || c == '\t' || c == '\n';
  switch (state) {
    // State 1 lies between constructs, 2 to 7 follow a comment and 10 to 13 the declaration; a
    // negative result is an error. For "<!--a--><?xml" the states are 2, 3, 4, 5, 5, 6, 7, 1, 2,
    // 10, 11, 12, 13.
    case 1: return blank ? 1 : c == '<' ? 2 : -1;
    case 2: return c == '!' ? 3 : c == '?' ? 10 : -2;
    case 3: return c == '-' ? 4 : -3;
    case 4: return c == '-' ? 5 : -4;
    case 5: return c == '-' ? 6 : 5;
    case 6: return c == '-' ? 7 : 5;
    case 7: return c == '>' ? 1 : 5;
    case 10: return c == 'x' ? 11 : -10;
    case 11: return c == 'm' ? 12 : -11;
    case 12: return c == 'l' ? 13 : -12;
    default: return state;
  }
}

int getAction(const std::string& default_action, const std::string& line,
              std::string& action) {
  action.clear();
  const int found = QuotedValue(line, "action=\"", action);
  if (found < 0) return -1;
  if (found == 0) {
    if (default_action.empty()) return -1;
    action = default_action;
    return 1;
  }
  // An uppercase default overrides an action written without capitals: INSERT replaces delete, but
  // not DELETE or Delete. A lowercase default is used only when the line has no action.
  if (!default_action.empty() && is_upper(default_action) && is_lower(action))
    action = default_action;
  return 1;
}

int getTableName(const std::string& default_table, const std::string& line,
                 std::string& table) {
  table.clear();
  const int found = QuotedValue(line, "table=\"", table);
  if (found < 0) return -1;
  // The table named on the line wins over the default, whatever the default's case. OpenDocument
  // tests only for a negative result, so 0 and 1 are equal to it.
  if (found > 0) return 0;
  if (default_table.empty()) return -1;
  table = default_table;
  return 1;
}

bool nocase_compare(char a, char b) {
  // toupper is undefined for negative values other than EOF, and bytes of Korean text can be
  // negative as plain char; hence the casts.
  return std::toupper(static_cast<unsigned char>(a)) ==
         std::toupper(static_cast<unsigned char>(b));
}

bool is_upper(const std::string& text) {
  // Only a lowercase letter makes this false, so an empty text or one without letters is both
  // upper and lower.
  return std::none_of(text.begin(), text.end(), [](char c) {
    return std::islower(static_cast<unsigned char>(c));
  });
}

bool is_lower(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    return std::isupper(static_cast<unsigned char>(c));
  });
}

bool all_white_space(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

int ProcessingOneFile(T_DOC& doc, const Cparameter_t& db_info) {
  // Only a regular file: a named pipe among the matches would hold the run
  // until some writer opened it.
  const int fd = OpenRegularFile(doc.file_name);
  if (fd == -2) {
    std::cout << "ERROR : file[" << doc.file_name
              << "] is not a regular file; it was not read\n";
    return -1;
  }
  if (fd < 0) {
    std::cout << "ERROR : file[" << doc.file_name << "] open failed....\n";
    return -1;
  }
  // The buffer takes over the descriptor and closes it on destruction, so the early returns and
  // exceptions below do not leak it. It must outlive the istream built on it.
  __gnu_cxx::stdio_filebuf<char> file(fd, std::ios::in | std::ios::binary);
  std::istream in(&file);
  std::string line;
  long line_no = 0;
  if (ReadHeader(doc, in, line, line_no) < 0) return -1;
  doc.encoding = Encoding(line);
  if (doc.encoding < 0) {
    std::cout << "ERROR : found an invalid encoding type : [" << line << "]"
              << std::endl;
    StopRun();
  }

  bool in_group = false;
  // Lines between the declaration and the group tag are ignored but still counted, so the line
  // numbers in later messages match the file.
  while (std::getline(in, line)) {
    ++line_no;
    if (Has(line, "<DOCGRP>")) {
      in_group = true;
      break;
    }
  }
  if (!in_group) {
    std::cout << Ko("ERROR : 문서가 잘못 구성되어 있습니다(<DOCGRP>태그를 발견하지 못했습니다.\n");
    StopRun();
  }

  try {
    ReadDocuments(doc, db_info, in, line_no);
  } catch (const RunStopped&) {
    // What the server accepted before the stop is indexed all the same:
    // nothing it holds may stay out of the index until the next run.
    if (doc.execute_flag &&
        doc.insert_success + doc.update_success + doc.delete_success > 0)
      IndexBulkDocuments(doc);
    throw;
  }

  // Ends the last row of letters: after 250 documents PrintProgress has printed [100] and [200],
  // and this adds [250]. A multiple of 100 already has its count, and zero documents print
  // nothing.
  if (!doc.print_more_flag && doc.doc_count % 100 != 0)
    std::cout << " [" << doc.doc_count << "]\n";
  file.close();

  // A failure here returns before the end time is set and the report printed.
  if (IndexBulkDocuments(doc) < 0) return -1;
  // Must precede PrintFileReport, which prints this time and derives the duration from it.
  doc.file_end_time = static_cast<int>(std::time(nullptr));
  PrintFileReport(doc);
  return 0;
}

// Dictionary: a synonym dictionary for query expansion, a list of {word,
// level, synonym} kept in word-then-level order. Loaded from XML (`load`) or
// read from its line form (`read`), written back in the line form (`write`).
// Operations return 0, or -1 (-2 for an XML error the parser reported) with
// the list unchanged; nothing throws. Not synchronised; one object per thread.
#ifndef TARVINO_COMMON_DICTIONARY_H_
#define TARVINO_COMMON_DICTIONARY_H_

#include <xercesc/util/XercesDefs.hpp>

#include <iosfwd>
#include <string>
#include <vector>

#include "common/TarvinoDomParser.h"

struct _WordItem {
  std::string name;     // the whole query is compared with it
  int level = 0;
  std::string synonym;  // appended to the query
};

// Name, then level; byte-wise on the names.
bool compareWordItem(const _WordItem& a, const _WordItem& b);
bool compareWordItemName(const _WordItem& a, const _WordItem& b);

// Line form of one entry: name, blank, level, blank, synonym.
std::ostream& operator<<(std::ostream& out, const _WordItem& item);
// Three white-space separated tokens; the item is changed only when all
// three were read.
std::istream& operator>>(std::istream& in, _WordItem& item);

class Dictionary {
 public:
  Dictionary();
  virtual ~Dictionary();
  Dictionary(const Dictionary&) = delete;
  Dictionary& operator=(const Dictionary&) = delete;

  // Adds the file's entries to the list and sorts it; the parser's result
  // (after "DOM Parser Error!!" on standard error) when it does not parse.
  int load(const std::string& fileName);
  // Appends the line form's entries in file order; -1 when it cannot be
  // opened. The order must already be the dictionary's for `expand`.
  int read(const std::string& fileName);
  // Line form; an empty dictionary leaves the file alone. -1 when the file
  // cannot be created or written.
  int write(const std::string& fileName);
  // Appends " synonym" for each entry named exactly `query`: all levels when
  // `levels` is empty, else level by level in the order given. Returns 0.
  int expand(std::string& query, const std::vector<int>& levels);

  // UTF-8 cut at 100 bytes on a character boundary for "utf-8"/"utf8" (any
  // case); the local code page for any other encoding, the empty one too.
  std::string transLocalCode(const XMLCh* text, std::string encodingName);

  const std::string& getEncoding() const { return encoding; }
  const std::vector<_WordItem>& getItems() const { return items; }

 private:
  TarvinoDomParser parser;
  std::string encoding;
  std::vector<_WordItem> items;
};

#endif  // TARVINO_COMMON_DICTIONARY_H_

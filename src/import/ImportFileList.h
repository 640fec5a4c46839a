// The import tool's file patterns: each "-f=" pattern becomes a sorted list
// of files. Splitting and matching are FileUtil's; only the results differ
// (a directory with files but no match is told apart). Not reentrant: the
// walk fills one process-wide container.
#ifndef TARVINO_IMPORT_IMPORTFILELIST_H_
#define TARVINO_IMPORT_IMPORTFILELIST_H_

#include <string>
#include <vector>

// Directory before the last "/" ("." without one), pattern after it. 0.
int SplitPathAndPattern(const std::string& full, std::string& dir,
                        std::string& pattern);
// Every file (not directory) below dir, in walk order. 1.
int GetFileList(const std::string& dir, std::vector<std::string>& list);
// 0: the directory holds no file (or is missing); -1: files but no match;
// 1: the matching paths, sorted byte-wise ("*" and "?" cross "/").
int ExpandPathFile(const std::string& full, std::vector<std::string>& list);
// Whether the pattern's directory exists (and is one), to say why a pattern
// gave no file.
bool PatternDirectoryExists(const std::string& full);

#endif  // TARVINO_IMPORT_IMPORTFILELIST_H_

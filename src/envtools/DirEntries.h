// DirEntries: the names in one directory, except "." and "..", in the order
// the directory yields them; nothing when it cannot be opened. Entries are
// not followed or descended into. Thread-safe (own handle per call).
#ifndef TARVINO_ENVTOOLS_DIRENTRIES_H_
#define TARVINO_ENVTOOLS_DIRENTRIES_H_

#include <optional>
#include <string>
#include <vector>

std::optional<std::vector<std::string>> DirEntries(const std::string& dir);

#endif  // TARVINO_ENVTOOLS_DIRENTRIES_H_

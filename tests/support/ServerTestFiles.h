// Whole-file text helpers for the server's tests.
#ifndef TARVINO_TESTS_SUPPORT_SERVERTESTFILES_H_
#define TARVINO_TESTS_SUPPORT_SERVERTESTFILES_H_

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

// Replaces any earlier content. The temporary stream closes at the end of the statement, so
// ReadText can read the file straight afterwards.
inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Gives "" for a file that cannot be opened as well as for an empty one.
inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

#endif  // TARVINO_TESTS_SUPPORT_SERVERTESTFILES_H_

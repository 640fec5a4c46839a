// Test helper: writes a text file below a temporary directory, making the
// folders on the way, and returns its path.
#ifndef TARVINO_TESTS_IDX_IDXTESTFILES_H_
#define TARVINO_TESTS_IDX_IDXTESTFILES_H_

#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace idx_test {

inline std::string WriteFile(const TempDir& dir, const std::string& name,
                             const std::string& bytes) {
  const std::filesystem::path file = dir / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
  return file.string();
}

}  // namespace idx_test

#endif  // TARVINO_TESTS_IDX_IDXTESTFILES_H_

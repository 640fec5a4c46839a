// A temporary directory for one test, removed with everything in it.
#ifndef TARVINO_TESTS_IDX_TEMPDIR_H_
#define TARVINO_TESTS_IDX_TEMPDIR_H_

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

// Makes a uniquely named directory under /tmp and owns it until destruction; copying is deleted
// because two owners would remove the same tree.
class TempDir {
 public:
  TempDir() {
    // A writable array, since mkdtemp replaces the X's in place.
    char tmpl[] = "/tmp/idx_test_XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() {
    // With an error code, a failed removal is ignored and not thrown from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string file = path_ + "/" + name;
    std::filesystem::create_directories(
        std::filesystem::path(file).parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

 private:
  std::string path_;
};

#endif  // TARVINO_TESTS_IDX_TEMPDIR_H_

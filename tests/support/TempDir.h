// TempDir: a fresh directory under /tmp that is removed with everything in
// it when the object goes away. For tests only; not thread-safe.
#ifndef TARVINO_TESTS_SUPPORT_TEMPDIR_H_
#define TARVINO_TESTS_SUPPORT_TEMPDIR_H_

#include <filesystem>
#include <string>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& name) const {
    return path_ / name;
  }

 private:
  std::filesystem::path path_;
};

#endif  // TARVINO_TESTS_SUPPORT_TEMPDIR_H_

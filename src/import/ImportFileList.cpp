/*
 * Adapts FileUtil's path splitting, directory walk and pattern matching to the import tool's
 * result codes.
 */
#include "import/ImportFileList.h"

#include <sys/stat.h>

#include "common/FileUtil.h"

int SplitPathAndPattern(const std::string& full, std::string& dir,
                        std::string& pattern) {
  return FileUtil().SplitPathAndPattern(full, dir, pattern);
}

int GetFileList(const std::string& dir, std::vector<std::string>& list) {
  FileUtil().GetFileList(dir, list);
  return 1;
}

int ExpandPathFile(const std::string& full, std::vector<std::string>& list) {
  // Zero passes straight through; for any other result the list decides, empty giving -1.
  if (FileUtil().ExpandPathFile(full, list) == 0) return 0;
  return list.empty() ? -1 : 1;
}

bool PatternDirectoryExists(const std::string& full) {
  std::string dir, pattern;
  SplitPathAndPattern(full, dir, pattern);
  struct stat st {};
  // stat follows symbolic links, so a link to a directory counts.
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

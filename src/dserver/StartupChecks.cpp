// The start-up checks of a database directory that sit beside the log files;
// no program calls them.
#include <iostream>
#include <string>
#include <vector>

#include "common/FileUtil.h"
#include "dserver/ServerConfig.h"
#include "dserver/ServerLog.h"
#include "common/StringUtil.h"

namespace {
constexpr char kBuiltVersion[] = "3.1.30";
}  // namespace

int checkVersionFile(const std::string& directory) {
  std::string path = directory + "/VERSION";
  std::string text;
  int result = FileUtil().ReadFile2(path, text);
  if (result != 0) {
    std::cout << "WARNING : Failed in reading TARVINO VERSION file(" << path
              << ")\n"
              << "if you use TARVINO version 3.1.x, retry after create file"
              << path << ")\n";
    std::cout.flush();
    return result;
  }
  StringUtil::TrimString(text, " \n");
  std::string built = kBuiltVersion;
  std::string major = built.substr(0, built.rfind('.'));
  if (text.compare(0, major.size(), major) != 0) {
    std::cout << "ERROR : this version(" << built
              << ") is not compatable with built versin(" << text << ")\n";
    std::cout.flush();
    return -1;
  }
  return 0;
}

int check_db_ok() {
  // The directory with its "/", so the marker files are looked for inside it.
  const std::string& d = config.LOG_PATH;
  FileUtil files;
  if (files.IsExist(d + "_db.ctrl_c")) {
    std::cout << "\nWARNING !!, the last loading job might be terminated "
                 "abnormally.\n            check the status of DATABASE...."
              << std::endl;
    return -1;
  }
  std::vector<std::string> loads;
  files.ExpandPathFile(d + "_db.load.*", loads);
  if (!loads.empty()) {
    std::cout << "\nWARNING !!, check if the database is being used by "
                 "tarvino_dbadmin"
              << std::endl;
    return -1;
  }
  std::string lock = d + "_db.lock";
  if (files.IsExist(lock)) {
    // Held for the life of the process: a second server finds it taken.
    if (files.GetLockFile(lock) >= 0) return 0;
    std::cout << "\nWARNING !!, check if the server is already launched..."
              << std::endl;
    return -1;
  }
  std::cout << "WARNING !!," << lock << " not found\nnow create it...."
            << std::endl;
  if (create_file(lock) == 0) return 0;
  std::cout << "ERROR : can't create file[" << lock << "]" << std::endl;
  return -1;
}

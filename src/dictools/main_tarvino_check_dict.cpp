// tarvino_check_dict ROOT: loads the analyser's shared dictionaries ahead of
// the server (or attaches them), reads the same files into private memory
// and says whether both copies agree. Exit 0 only when every copy loaded and
// every verdict agrees, 1 otherwise, so a script can rely on it as on cmp.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/HelpOption.h"
#include "dictools/DicCompare.h"
#include "dictools/FileDictionaries.h"
#include "dictools/checkdict.h"

namespace {

// The dictionary directory, root + "/lib/k_dic", stays within 99 bytes.
constexpr std::size_t kRootMax = 89;

[[noreturn]] void Usage(int status = 1) {
  std::puts("Usage: tarvino_check_dict [TARVINO_ROOT]");
  std::exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) Usage(0);
  if (argc != 2) Usage();
  std::string root = argv[1];
  if (root.size() > kRootMax) Usage();
  std::string dir = root + "/lib/k_dic";
  std::printf("dic_dir=%s\n", dir.c_str());
  // The loader ends the process on a missing main dictionary without a
  // word; say which file it is.
  const std::string main_file = dir + "/DICMAIN.DIC";
  if (::access(main_file.c_str(), R_OK) != 0) {
    std::printf("%s: %s\n", main_file.c_str(), std::strerror(errno));
    return 1;
  }

  bool shared = Load_SMDic(dir.c_str()) == 1;
  // The files' own copy, in a store of its own beside the shared one.
  FileDictionaries files;
  bool file = Load_BinaryFileDic(files, dir.c_str()) == 1;
  if (!shared || !file) return 1;
  const DictionaryStore& shm = ProcessDictionaries();

  bool agree = true;
  if (MAINDIC_Compare(shm, files.store()) == 1) {
    std::puts("[DIC.MAIN] Shared Memory agrees with the Binary file.....");
  } else {
    error_print(-1);
    agree = false;
  }
  int tail = TAILDIC_Compare(shm, files.store());
  if (tail == 1) {
    std::puts("[TAILDIC] Shared Memory agrees with the Binary file.....");
  } else {
    error_print(tail);
    agree = false;
  }
  int cn = CNDIC_Compare(shm, files.store());
  if (cn == 1) {
    std::puts("[DICCN] Shared Memory agrees with the Binary file.....");
  } else {
    error_print(cn);
    agree = false;
  }

  checkdict::ClearDic();
  return agree ? 0 : 1;
}

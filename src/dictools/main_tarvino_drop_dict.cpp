// tarvino_drop_dict [TARVINO_ROOT]: removes the analyser's nine dictionary
// segments, so the next process that loads the dictionaries builds them
// from the current files. Given the product root, it removes them under the
// dictionaries' lock of that root taken exclusive, and exits 1 without
// removing anything when another process holds that lock past its bound.
// Exit 1 when any could not be removed.
#include <cstdio>
#include <optional>
#include <string>

#include "IDX/MorpAnal/dict/src/DicShmLock.h"
#include "common/HelpOption.h"
#include "dictools/DeleteShMem.h"
#include "dictools/checkdict.h"

int main(int argc, char** argv) {
  const bool help = AsksForHelp(argc, argv);
  if (argc > 2 || help) {
    std::puts("Usage: tarvino_drop_dict");
    return help ? 0 : 1;
  }
  std::optional<DicShmLock> lock;
  if (argc == 2) {
    lock.emplace(std::string(argv[1]) + "/lib/k_dic");
    if (!lock->Take(DicLockMode::kExclusive)) DicLockBusyExit(lock->path());
  }
  return All_DeleteShMem() == 1 ? 0 : 1;
}

// tarvino_dicgen WORDLIST DIR: writes the dictionary files of DIR from a
// word list (format in DicGen.h). Exit 0 on success, 1 with the reason.
// tarvino_dicgen --shm-keys: prints the fixed keys of the shared dictionary
// segments, one a line as `ipcs -m` shows them, for a script that must know
// whether another installation's segments are loaded.
#include <cstdio>
#include <cstring>

#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "common/HelpOption.h"
#include "support/DicGen.h"

namespace {
constexpr char kUsage[] = "usage: tarvino_dicgen WORDLIST DIR | --shm-keys\n";
}

int main(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--shm-keys") == 0) {
    for (const DicShmEntry& e : kDicShmTable)
      std::printf("0x%08x\n", static_cast<unsigned>(e.key));
    return 0;
  }
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  std::string error = GenerateDictionariesFromFile(argv[1], argv[2]);
  if (error.empty()) return 0;
  std::fprintf(stderr, "tarvino_dicgen: %s\n", error.c_str());
  return 1;
}

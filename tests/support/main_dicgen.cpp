// tarvino_dicgen WORDLIST DIR: writes the dictionary files of DIR from a
// word list (format in DicGen.h). Exit 0 on success, 1 with the reason.
#include <cstdio>

#include "common/HelpOption.h"
#include "support/DicGen.h"

int main(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) {
    std::fputs("usage: tarvino_dicgen WORDLIST DIR\n", stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs("usage: tarvino_dicgen WORDLIST DIR\n", stderr);
    return 1;
  }
  std::string error = GenerateDictionariesFromFile(argv[1], argv[2]);
  if (error.empty()) return 0;
  std::fprintf(stderr, "tarvino_dicgen: %s\n", error.c_str());
  return 1;
}

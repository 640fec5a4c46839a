// tarvino_drop_dict: removes the analyser's nine dictionary segments, so the
// next process that loads the dictionaries builds them from the current
// files. Exit 1 when any could not be removed.
#include <cstdio>

#include "common/HelpOption.h"
#include "dictools/DeleteShMem.h"

int main(int argc, char** argv) {
  if (argc != 1) {
    std::puts("Usage: tarvino_drop_dict");
    return AsksForHelp(argc, argv) ? 0 : 1;
  }
  return All_DeleteShMem() == 1 ? 0 : 1;
}

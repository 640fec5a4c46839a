// tarvino_drop_dict: removes the analyser's nine dictionary segments, so the
// next process that loads the dictionaries builds them from the current
// files. It takes no argument: any word would name nothing it uses, and a
// mistyped one must not pass for a check. Removing takes no lock: a process
// attached to a segment keeps it until it detaches, and the next load makes
// a new one under the dictionaries' lock. Exit 1 when any could not be
// removed.
#include <cstdio>

#include "common/HelpOption.h"
#include "dictools/DeleteShMem.h"

int main(int argc, char** argv) {
  const bool help = AsksForHelp(argc, argv);
  if (argc > 1 || help) {
    std::puts("Usage: tarvino_drop_dict");
    return help ? 0 : 1;
  }
  return All_DeleteShMem() == 1 ? 0 : 1;
}

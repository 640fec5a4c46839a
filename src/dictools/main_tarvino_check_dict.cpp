// tarvino_check_dict ROOT: loads the analyser's shared dictionaries ahead of
// the server (or attaches them), reads the same files into private memory
// and says whether both copies agree.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dictools/BiDic.h"
#include "dictools/DicCompare.h"
#include "dictools/checkdict.h"

namespace {

// The dictionary directory, root + "/lib/k_dic", stays within 99 bytes.
constexpr std::size_t kRootMax = 89;

[[noreturn]] void Usage() {
  std::puts("Usage: tarvino_check_dict [TARVINO_ROOT]");
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) Usage();
  std::string root = argv[1];
  if (root.size() > kRootMax) Usage();
  std::string dir = root + "/lib/k_dic";
  std::printf("dic_dir=%s\n", dir.c_str());

  bool shared = Load_SMDic(dir.c_str()) == 1;
  bool file = Load_BinaryFileDic(dir.c_str()) == 1;
  if (!shared || !file) return 0;

  if (MAINDIC_Compare() == 1)
    std::puts("[DIC.MAIN] Shared Memory agrees with the Binary file.....");
  else
    error_print(-1);
  int tail = TAILDIC_Compare();
  if (tail == 1)
    std::puts("[TAILDIC] Shared Memory agrees with the Binary file.....");
  else
    error_print(tail);
  int cn = CNDIC_Compare();
  if (cn == 1)
    std::puts("[DICCN] Shared Memory agrees with the Binary file.....");
  else
    error_print(cn);

  checkdict::ClearDic();
  BiDic_ClearDic();
  return 0;
}

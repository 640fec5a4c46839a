// envgauge DBDir: prints the process count and log mode recorded in an
// environment directory's __db.stat. Exit 0 on success, 1 otherwise.
#include <iostream>
#include <string>

#include "common/HelpOption.h"
#include "envtools/ORVU/om_m.h"

namespace {

void usage(const std::string& program) {
  std::cout << "Usage:" << program << " DBDir " << std::endl;
  std::cout << "  -DBDir  : Directory of tarvino db (=env)" << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  const bool help = AsksForHelp(argc, argv);
  // Asking for help exits 0 even when the argument count is wrong; a wrong count by itself exits
  // 1.
  if (argc != 2 || help) {
    // argv[0] may be absent or null, and a std::string cannot be built from null.
    usage(argc > 0 && argv[0] != nullptr ? argv[0] : "envgauge");
    return help ? 0 : 1;
  }
  const std::string directory = argv[1];
  std::cout << "DBDir:" << directory << std::endl;

  om_m om;
  env_stat_t stat(0, false);
  // A short or empty record still gives 0 here, so missing bytes are printed as zeros; only an
  // unresolved directory or a failed open or read ends in the error text.
  const int code = om.read_env_stat_file(directory, stat);
  if (code != 0) {
    std::cout << om_m::err_msg(code) << std::endl;
    return 1;
  }
  std::cout << "----- environment stat ----" << std::endl;
  std::cout << " # of process:" << stat.num_of_process << std::endl;
  std::cout << " log mode    :" << (stat.log_mode ? 1 : 0) << std::endl;
  std::cout << "---------------------------" << std::endl;
  return 0;
}

// sumenv_setup DBDir: resets a summary-database environment directory by
// removing its "__db." region and status files and writing a zeroed
// __db.stat. Exit 0 on success, 1 on the first failure (nothing after it
// is done).
#include <cstdio>
#include <iostream>
#include <string>

#include "common/HelpOption.h"
#include "envtools/DirEntries.h"
#include "envtools/EnvStatFile.h"
#include "envtools/RealPath.h"
#include "envtools/env_stat_t.h"

namespace {

constexpr const char* kRegionPrefix = "__db.";

void usage(const std::string& program) {
  std::cout << "Usage:" << program << " DBDir " << std::endl;
  std::cout << "  -DBDir  : Directory of tarvino summary db " << std::endl;
}

int Fail(const std::string& line) {
  std::cout << line << std::endl;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool help = AsksForHelp(argc, argv);
  if (argc != 2 || help) {
    usage(argc > 0 && argv[0] != nullptr ? argv[0] : "sumenv_setup");
    return help ? 0 : 1;
  }
  const std::string argument = argv[1];
  std::cout << "DBDir:" << argument << std::endl;

  const auto resolved = RealPath(argument);
  if (!resolved) return Fail(argument + ":Not exist directory");
  const auto names = DirEntries(*resolved);
  if (!names) return Fail(*resolved + " is not directory...");

  for (const std::string& name : *names) {
    if (name.compare(0, 5, kRegionPrefix) != 0) continue;
    const std::string path = *resolved + "/" + name;
    if (std::remove(path.c_str()) != 0) return Fail(path + " delete error..");
  }

  const std::string record = *resolved + "/" + kEnvStatFileName;
  // The reset form: count and log mode only, both zero, without padding.
  if (!WriteEnvStatFile(record, env_stat_t(0, false), kEnvStatResetSize))
    return Fail(record + " file cann't create ");
  return 0;
}

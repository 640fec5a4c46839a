// -h and --help in every program: the usage on standard output, exit 0, and
// nothing else done (no argument read as a path, no dictionary or directory
// touched).
#include <gtest/gtest.h>

#include "common/HelpOption.h"
#include "support/RunProgram.h"

namespace {

TEST(HelpOption, OnlyTheExactWordsAskForHelp) {
  struct Row {
    std::vector<const char*> argv;
    bool help;
  } rows[] = {
      {{"p"}, false},
      {{"p", "-h"}, true},
      {{"p", "/root", "--help"}, true},
      {{"p", "-help"}, false},
      {{"p", "-hv"}, false},
      {{"p", "--he"}, false},
      {{"p", "h"}, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(AsksForHelp(static_cast<int>(row.argv.size()), row.argv.data()),
              row.help)
        << row.argv.back();
  }
}

TEST(HelpOption, EveryProgramPrintsItsUsageAndExitsZero) {
  struct Row {
    const char* program;
    std::string usage;  // what standard output begins with
  } rows[] = {
      {"dtarvinod", "dtravino\nUsage: "},
      {"tarvino_import", "Usage:: tarvino_import "},
      {"tarvino_check_dict", "Usage: tarvino_check_dict [TARVINO_ROOT]\n"},
      {"tarvino_drop_dict", "Usage: tarvino_drop_dict\n"},
      {"envgauge", "Usage:"},
      {"sumenv_setup", "Usage:"},
      {"tarvino_client", "usage: tarvino_client "},
      {"tarvino_dicgen", "usage: tarvino_dicgen "},
  };
  for (const Row& row : rows) {
    for (const char* word : {"-h", "--help"}) {
      SCOPED_TRACE(std::string(row.program) + " " + word);
      ProgramResult run = RunProgram(BinPath(row.program), {word});
      EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
      EXPECT_TRUE(run.out.starts_with(row.usage)) << run.out;
      EXPECT_EQ(run.out.find("dic_dir="), std::string::npos);
      EXPECT_EQ(run.out.find("DBDir:"), std::string::npos);
    }
  }
}

}  // namespace

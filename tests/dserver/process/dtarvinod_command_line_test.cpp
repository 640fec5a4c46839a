// The command-line and start-up table of dtarvinod, run as a real program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/Loopback.h"
#include "support/RunProgram.h"
#include "support/ServerHarness.h"
#include "support/ServerTestFiles.h"

namespace {

// Runs the built dtarvinod with chosen arguments and configurations, and checks its exit status
// and printed text. Each test gets a working configuration from its own ServerFiles; the start-up
// tests then damage one piece of text in it, so that a run stops at the step under test. Help and
// version output must match whole, while start-up failures are matched by a fragment.
const std::string kProgram = BinPath("dtarvinod");
// Built from kProgram because the usage text repeats the path the program was started with.
const std::string kUsage =
    "Usage: " + kProgram +
    " [-DLvh] <config filename>\n D : Daemon mode\n L : logging\n"
    " v : version\n h : this help\n";

TEST(DtarvinodCommandLine, HelpVersionAndMissingFile) {
  ServerFiles files;
  std::string config = files.WriteConfig();
  // Asking for help or the version is a success; a command line that
  // cannot start the server is not.
  struct Row {
    std::vector<std::string> args;
    int status;
    std::string output;
  } rows[] = {
      {{}, 0, "dtravino\nZANTO VOXA DTARVINO Ver 3.1.30\n" + kUsage},
      {{"-h", config}, 0, "dtravino\n" + kUsage},
      {{"-x", config}, 1, "dtravino\n" + kUsage},
      // -v ends the program before the file is read.
      {{"-v", "/no/such/file"}, 0, "dtravino\nDTARVINO version 3.1.30\n"},
      {{"-L"}, 1, "dtravino\nLogging\nConfig Filename does not exist!!\n"},
      {{"-L", "-v"}, 0, "dtravino\nLogging\nDTARVINO version 3.1.30\n"},
  };
  // Rows share one configuration file, and the trace prints the arguments so that a failure names
  // its row.
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    ProgramResult result = RunProgram(kProgram, row.args);
    EXPECT_EQ(row.status, result.exit_status);
    EXPECT_EQ(row.output, result.out);
  }
}

TEST(DtarvinodCommandLine, StartUpFailures) {
  ServerFiles files;
  std::string good = files.WriteConfig();
  std::string member = files.root() + "/member.xml";
  // Position and text come from two reads of the same unchanged file. If the word were absent,
  // replace would throw on npos instead of leaving a valid configuration behind.
  WriteText(member, ReadText(good).replace(ReadText(good).find("DTARVINO"), 8,
                                           "TARVINO"));
  std::string noDirectory = files.root() + "/nodir.xml";
  WriteText(noDirectory, [&] {
    std::string text = ReadText(good);
    return text.replace(text.find(files.db()), files.db().size(),
                        files.root() + "/absent");
  }());
  // The store cannot be made where its directory is a plain file.
  std::string badStore = files.root() + "/badstore.xml";
  ::mkdir((files.root() + "/db2").c_str(), 0755);
  // The directory db2 exists, so this start passes the pid file step that stops the absent
  // directory, and fails later, at the store.
  WriteText(files.root() + "/db2/set", "not a directory");
  WriteText(badStore, [&] {
    std::string text = ReadText(good);
    return text.replace(text.find(files.db()), files.db().size(),
                        files.root() + "/db2");
  }());

  std::string notXml = files.root() + "/broken.xml";
  WriteText(notXml, "<SERVERCONFIG>");
  std::string noName = files.root() + "/noname.xml";
  WriteText(noName, [&] {
    std::string text = ReadText(good);
    // NAME="sample" is 13 characters, 4 + 1 + 8 with its quotes, so the whole attribute goes and
    // the rest stays well-formed.
    return text.replace(text.find("NAME=\"sample\""), 13, "");
  }());

  // Every start-up that does not reach the accept loop fails with status 1,
  // its message unchanged: supervisors and scripts read the status.
  struct Row {
    std::vector<std::string> args;
    // A fragment of the output, since other lines may surround it. The noDirectory rows show the
    // order of steps: with -L the log file fails first, without it the pid file does.
    std::string said;
  } rows[] = {
      // The last name counts; the first is never read.
      {{"/no/such/file", member},
       "Configuration File is not for DTARVINO Server\n"},
      {{files.root() + "/missing.xml"}, "Config File Parsing Error !! \n"},
      {{notXml}, "Config File Parsing Error !! \n"},
      {{noName}, "DATABASE - NAME doesn't exist\n"},
      {{"-L", noDirectory},
       "ERROR : can't create log file[" + files.root() +
           "/absent/tarvinod.log]\n"},
      {{noDirectory}, "Pid File creation failed.. \n"},
      {{"-D", noDirectory},
       "Pid File creation failed.. \n[ERROR] DATABASE DIRECTORY " +
           files.root() +
           "/absent: No such file or directory\n"
           "[ERROR] Being Daemon failed.. Try to start in console mode..\n"},
      {{badStore}, "[ERROR] Parent initialize error!! \n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    ProgramResult result = RunProgram(kProgram, row.args);
    EXPECT_EQ(1, result.exit_status);
    EXPECT_NE(std::string::npos, result.out.find(row.said)) << result.out;
  }
}

TEST(DtarvinodCommandLine, PortInUseEndsStartUp) {
  ServerFiles files;
  // Must stay in scope until the program has run, as the open listener is what keeps the port
  // occupied.
  LoopbackListener taken = ListenLoopback();
  std::string config = files.WriteConfig();
  std::string text = ReadText(config);
  // Matching the attribute with its quotes keeps the same digits elsewhere in the file from being
  // replaced.
  std::string port = "PORT=\"" + std::to_string(files.port()) + "\"";
  text.replace(text.find(port), port.size(),
               "PORT=\"" + std::to_string(taken.port) + "\"");
  WriteText(config, text);
  ProgramResult result = RunProgram(kProgram, {config});
  EXPECT_EQ(1, result.exit_status);
  EXPECT_NE(std::string::npos,
            result.out.find("[ERROR] Binding Error !! : Use other port ..\n"
                            "[ERROR] port " + std::to_string(taken.port) +
                            ": Address already in use\n"))
      << result.out;
}

}  // namespace

// A named pipe or a device where dtarvinod expects a regular file (its
// configuration, the member directory, a dictionary) is refused at once
// with a line naming it: nothing waits for a writer or reads without end.
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "support/RunProgram.h"
#include "support/ServerHarness.h"

namespace {

namespace fs = std::filesystem;

void RemoveSegments() {
  for (const DicShmEntry& e : kDicShmTable) {
    int id = ::shmget(e.key, 0, 0);
    if (id >= 0) ::shmctl(id, IPC_RMID, nullptr);
  }
}

std::string Refused(const std::string& path) {
  return path + " is not a regular file; it was not read\n";
}

// Puts a named pipe, or a link to /dev/zero, in the place of `path`.
void Replace(const std::string& path, bool fifo) {
  fs::remove(path);
  if (fifo)
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  else
    fs::create_symlink("/dev/zero", path);
}

TEST(DtarvinodSpecialFiles, StartUpRefusesAPipeForTheConfigurationOrMembers) {
  for (bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "named pipe" : "/dev/zero");
    ServerFiles files;
    const std::string config = files.WriteConfig();
    const std::string pipe_config = files.root() + "/pipe.xml";
    Replace(pipe_config, fifo);
    ProgramResult run = RunProgram(BinPath("dtarvinod"), {pipe_config});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.err.find(Refused(pipe_config)), std::string::npos) << run.err;
    // The fact line says why, not the stale errno's "Success".
    EXPECT_NE(run.out.find("Config File Parsing Error !! \n[ERROR] " +
                           pipe_config + ": " +
                           (fifo ? "a named pipe" : "a device") +
                           ", not a regular file\n"),
              std::string::npos)
        << run.out;

    const std::string plox = files.db() + "/PLOX.xml";
    Replace(plox, fifo);
    run = RunProgram(BinPath("dtarvinod"), {config});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.err.find(Refused(plox)), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("DOM Parser Error!!\n"), std::string::npos) << run.out;
  }
}

TEST(DtarvinodSpecialFiles, ADictionaryThatIsNoFileIsRefused) {
  // The server loads the dictionaries once before it accepts: one whose
  // refusal would end every request process stops the start; one whose
  // refusal only leaves the analyser uninitialized is named in a warning;
  // the user dictionary is optional, so it is refused again by every
  // request process, which still answers.
  const struct {
    const char* file;
    bool fifo;
    bool starts;
  } rows[] = {
      {"DICMAIN.DIC", true, false},
      {"DICJOSA.DIC", false, false},
      {"DICNTAIL.CON", true, true},
      {"DICCN.DIC", false, true},
      {"USERDIC.DIC", false, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    RemoveSegments();
    ServerFiles files;
    ASSERT_EQ("", files.dictionary_error());
    const std::string path = files.root() + "/lib/k_dic/" + row.file;
    Replace(path, row.fifo);
    if (!row.starts) {
      ProgramResult run = RunProgram(BinPath("dtarvinod"), {files.WriteConfig()});
      EXPECT_EQ(run.exit_status, 1) << run.out;
      EXPECT_NE(run.err.find(Refused(path)), std::string::npos) << run.err;
      continue;
    }
    RunningServer server(BinPath("dtarvinod"), files.WriteConfig());
    ASSERT_TRUE(server.ready()) << server.Output();
    const bool warned =
        server.Output().find("[WARNING] " + path +
                             " cannot be loaded (not a regular file)") !=
        std::string::npos;
    EXPECT_EQ(warned, std::string(row.file) != "USERDIC.DIC")
        << server.Output();
    EXPECT_TRUE(Ask(files.port(), RequestText("CHECK_STATUS")).has_value())
        << server.Output();
    EXPECT_TRUE(WaitFor([&] {
      return server.Output().find(Refused(path)) != std::string::npos;
    })) << server.Output();
    EXPECT_EQ(0, server.Interrupt());
  }
  RemoveSegments();
}

}  // namespace

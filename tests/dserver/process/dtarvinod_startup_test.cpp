// What dtarvinod refuses at start-up, before it accepts: a product root
// without usable dictionaries, and a DATABASE DIRECTORY another server holds;
// and the lines of facts that follow the start-up error lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Loopback.h"
#include "support/RunProgram.h"
#include "support/ServerHarness.h"
#include "support/ServerTestFiles.h"

namespace {

const std::string kProgram = BinPath("dtarvinod");

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// A configuration of `files` with another port (and so another pid file).
std::string ConfigOnPort(const ServerFiles& files, int port,
                         const std::string& name) {
  std::string text = ReadText(files.WriteConfig());
  const std::string own = "PORT=\"" + std::to_string(files.port()) + "\"";
  text.replace(text.find(own), own.size(),
               "PORT=\"" + std::to_string(port) + "\"");
  const std::string path = files.root() + "/" + name;
  WriteText(path, text);
  return path;
}

TEST(DtarvinodStartUp, ARootWithoutUsableDictionariesIsRefused) {
  struct Row {
    const char* removed;  // from lib/k_dic
    std::string said;     // in the loader's own line
  } rows[] = {
      {"DICJOSA.DIC", "DICJOSA.DIC"},
      {"DICEOMI.DIC", "DICEOMI.DIC"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.removed);
    ServerFiles files;
    ASSERT_EQ("", files.dictionary_error());
    std::filesystem::remove(files.root() + "/lib/k_dic/" + row.removed);
    ProgramResult run = RunProgram(kProgram, {files.WriteConfig()});
    EXPECT_EQ(1, run.exit_status);
    EXPECT_NE((run.out + run.err).find(row.said), std::string::npos)
        << run.out << run.err;
    EXPECT_NE(run.out.find("[ERROR] The analyser dictionaries in " +
                           files.root() +
                           "/lib/k_dic cannot be loaded; dtarvinod does not "
                           "start\n"),
              std::string::npos)
        << run.out;
    // Refused before anything was made.
    EXPECT_EQ(run.out.find("listenfd"), std::string::npos);
    EXPECT_FALSE(Exists(files.pid_path()));
    EXPECT_FALSE(Exists(files.db() + "/set"));
  }
}

TEST(DtarvinodStartUp, ASecondServerOnTheDirectoryIsRefusedAndTheSetsStay) {
  ServerFiles files;
  ASSERT_EQ("", files.dictionary_error());
  RunningServer first(kProgram, files.WriteConfig());
  ASSERT_TRUE(first.ready()) << first.Output();
  // A search of no table stores an empty set without asking a member.
  auto stored = Ask(files.port(),
                    "<Message><Header><Version>3.1.30</Version></Header><Body>"
                    "<Process>RETRIEVE</Process><Object><QUERY>eA==</QUERY>"
                    "</Object></Body></Message>");
  ASSERT_TRUE(stored && stored->find("RETRIEVE_RESPONSE") != std::string::npos)
      << stored.value_or("no answer");

  const int other_port = FreePort();
  ProgramResult second =
      RunProgram(kProgram, {ConfigOnPort(files, other_port, "second.xml")});
  EXPECT_EQ(1, second.exit_status);
  EXPECT_NE(second.out.find("[ERROR] DATABASE DIRECTORY " + files.db() +
                            " is in use by another dtarvinod; one directory "
                            "serves one server\n"),
            std::string::npos)
      << second.out;
  EXPECT_FALSE(Exists(files.db() + "/tarvinod" + std::to_string(other_port) +
                      ".pid"));

  auto info = Ask(files.port(),
                  "<Message><Header><Version>3.1.30</Version></Header><Body>"
                  "<Process>GET_SET_INFO</Process><Object><SET_ID>1</SET_ID>"
                  "</Object></Body></Message>");
  ASSERT_TRUE(info.has_value());
  EXPECT_NE(info->find("GET_SET_INFO_RESPONSE"), std::string::npos) << *info;
  EXPECT_EQ(0, first.Interrupt());

  // The directory is free again once the first server has stopped.
  RunningServer after(kProgram, ConfigOnPort(files, other_port, "second.xml"));
  EXPECT_TRUE(after.ready()) << after.Output();
}

TEST(DtarvinodStartUp, ErrorLinesAreFollowedByTheirFacts) {
  ServerFiles files;
  ASSERT_EQ("", files.dictionary_error());
  const std::string broken = files.root() + "/broken.xml";
  WriteText(broken, "<SERVERCONFIG>\n<SERVER PORT=\"1\"\n</SERVERCONFIG>\n");
  const std::string missing = files.root() + "/missing.xml";
  const std::string plox = files.db() + "/PLOX.xml";
  struct Row {
    const char* name;
    std::string config;
    std::string plox;  // written when not empty; "-" removes the file
    std::string said;  // the Part's line and the line of facts after it
  } rows[] = {
      {"configuration not XML", broken, "",
       "Config File Parsing Error !! \n[ERROR] " + broken +
           ": Fatal Error at line 3, column 1"},
      {"configuration missing", missing, "",
       "Config File Parsing Error !! \n[ERROR] " + missing +
           ": No such file or directory\n"},
      {"member directory missing", files.WriteConfig(), "-",
       "PLOX file should be in database directory - " + plox + "\n[ERROR] " +
           plox + ": No such file or directory\n"},
      {"member directory not XML", files.WriteConfig(), "<PLOX>",
       "PLOX file should be in database directory - " + plox + "\n[ERROR] " +
           plox + " cannot be parsed: Fatal Error at line 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.plox == "-")
      std::filesystem::remove(plox);
    else if (!row.plox.empty())
      WriteText(plox, row.plox);
    ProgramResult run = RunProgram(kProgram, {row.config});
    EXPECT_EQ(1, run.exit_status);
    EXPECT_NE(run.out.find(row.said), std::string::npos) << run.out;
    // A start that fails removes the pid file it wrote.
    EXPECT_FALSE(Exists(files.pid_path()));
    WriteText(plox, "<PLOX/>\n");
  }
}

}  // namespace

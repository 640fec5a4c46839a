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

// Each test writes a configuration for a temporary server tree, spoils one thing in it, runs the
// real dtarvinod and checks its exit status, its printed lines and the files it left. ConfigWith
// and ConfigOnPort derive changed configurations from the one ServerFiles writes, so a case
// differs from a working setup in one attribute. The start-ups expected to fail go through
// RunProgram, which hands back status and output; the servers expected to run are held by
// RunningServer and must report ready before they are asked anything.
const std::string kProgram = BinPath("dtarvinod");

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// The configuration of `files` with one attribute's text replaced, written
// as `name`.
std::string ConfigWith(const ServerFiles& files, const std::string& attribute,
                       const std::string& own, const std::string& other,
                       const std::string& name) {
  // The base configuration is written again on each call and only its text is read, so the variant
  // goes to a separate file and the base keeps its own values.
  std::string text = ReadText(files.WriteConfig());
  // The quotes are part of the searched text, so the whole value must match: PORT="80" does not
  // match inside PORT="8080".
  const std::string was = attribute + "=\"" + own + "\"";
  // Only the first match is replaced. If `own` is not the value in the file, find gives npos and
  // replace throws std::out_of_range, so a stale caller fails here instead of running an unchanged
  // configuration.
  text.replace(text.find(was), was.size(), attribute + "=\"" + other + "\"");
  const std::string path = files.root() + "/" + name;
  WriteText(path, text);
  return path;
}

// A configuration of `files` with another port (and so another pid file).
std::string ConfigOnPort(const ServerFiles& files, int port,
                         const std::string& name) {
  // `files` itself keeps its old port, so files.port() and files.pid_path() do not describe a
  // server started from this configuration.
  return ConfigWith(files, "PORT", std::to_string(files.port()),
                    std::to_string(port), name);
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
    // A new tree for each row, so the dictionary removed for one row is present again in the next
    // and each refusal has a single cause.
    ServerFiles files;
    ASSERT_EQ("", files.dictionary_error());
    std::filesystem::remove(files.root() + "/lib/k_dic/" + row.removed);
    ProgramResult run = RunProgram(kProgram, {files.WriteConfig()});
    EXPECT_EQ(1, run.exit_status);
    // The loader's line is accepted on either stream; the server's own [ERROR] line below must be
    // on standard output.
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
  // The first server has to be ready before the second starts, or it might not yet hold the
  // directory.
  ASSERT_TRUE(first.ready()) << first.Output();
  // A search of no table stores an empty set without asking a member.
  auto stored = Ask(files.port(),
                    "<Message><Header><Version>3.1.30</Version></Header><Body>"
                    "<Process>RETRIEVE</Process><Object><QUERY>eA==</QUERY>"
                    "</Object></Body></Message>");
  ASSERT_TRUE(stored && stored->find("RETRIEVE_RESPONSE") != std::string::npos)
      << stored.value_or("no answer");

  // With a port of its own the second server cannot fail over the port or the pid file's name,
  // which leaves the shared directory as the cause.
  const int other_port = FreePort();
  ProgramResult second =
      RunProgram(kProgram, {ConfigOnPort(files, other_port, "second.xml")});
  EXPECT_EQ(1, second.exit_status);
  EXPECT_NE(second.out.find("[ERROR] DATABASE DIRECTORY " + files.db() +
                            " is in use by another dtarvinod; one directory "
                            "serves one server\n"),
            std::string::npos)
      << second.out;
  // The path is built by hand because files.pid_path() belongs to the first server, which is still
  // running.
  EXPECT_FALSE(Exists(files.db() + "/tarvinod" + std::to_string(other_port) +
                      ".pid"));

  // Set 1 is the one stored by the search above; asking for it after the refused start shows that
  // the first server still answers for it.
  auto info = Ask(files.port(),
                  "<Message><Header><Version>3.1.30</Version></Header><Body>"
                  "<Process>GET_SET_INFO</Process><Object><SET_ID>1</SET_ID>"
                  "</Object></Body></Message>");
  ASSERT_TRUE(info.has_value());
  EXPECT_NE(info->find("GET_SET_INFO_RESPONSE"), std::string::npos) << *info;
  // This stop must come before the next start, since the directory is held for as long as the
  // first server runs.
  EXPECT_EQ(0, first.Interrupt());

  // The directory is free again once the first server has stopped.
  RunningServer after(kProgram, ConfigOnPort(files, other_port, "second.xml"));
  EXPECT_TRUE(after.ready()) << after.Output();
}

TEST(DtarvinodStartUp, ErrorLinesAreFollowedByTheirFacts) {
  // All rows share this tree, because their expected lines contain its paths; the loop therefore
  // has to undo what a row does to PLOX.xml.
  ServerFiles files;
  ASSERT_EQ("", files.dictionary_error());
  const std::string broken = files.root() + "/broken.xml";
  WriteText(broken, "<SERVERCONFIG>\n<SERVER PORT=\"1\"\n</SERVERCONFIG>\n");
  const std::string missing = files.root() + "/missing.xml";
  const std::string plox = files.db() + "/PLOX.xml";
  const std::string no_db = files.root() + "/no-db";
  // A member directory with one Server element in which only the port varies, so the port is what
  // gets refused.
  const auto member_on = [](const char* port) {
    return std::string("<PLOX><Server SERVER_ID=\"1\" IP_ADDRESS=\"127.0.0.1\" "
                       "PORT=\"") +
           port + "\" DB_NAME=\"n\" DB_DESCRIPTION=\"d\"/></PLOX>";
  };
  // `said` is matched as one substring, so the line of facts must follow its error line directly.
  // Where it stops before a line end, the parser's further wording is left open.
  struct Row {
    const char* name;
    std::string config;
    std::string plox;  // written when not empty; "-" removes the file
    std::string said;  // the error line and the line of facts after it
  } rows[] = {
      // The socket calls would take the low 16 bits: 34463 and 65531.
      {"port above 65535", ConfigOnPort(files, 99999, "high.xml"), "",
       "SERVER - PORT doesn't exist\n[ERROR] PORT 99999 is outside 1-65535\n"},
      {"negative port", ConfigOnPort(files, -5, "negative.xml"), "",
       "SERVER - PORT doesn't exist\n[ERROR] PORT -5 is outside 1-65535\n"},
      {"member port above 65535", files.WriteConfig(), member_on("99999"),
       "SERVER - PORT does not exist\nPLOX file should be in database "
       "directory - " + plox + "\n[ERROR] " + plox +
           ": PORT 99999 of the Server element at IP_ADDRESS 127.0.0.1 is "
           "outside 1-65535\n"},
      {"negative member port", files.WriteConfig(), member_on("-5"),
       "\n[ERROR] " + plox +
           ": PORT -5 of the Server element at IP_ADDRESS 127.0.0.1 is "
           "outside 1-65535\n"},
      {"database directory missing",
       ConfigWith(files, "DIRECTORY", files.db(), no_db, "no-db.xml"), "",
       "Pid File creation failed.. \n[ERROR] DATABASE DIRECTORY " + no_db +
           ": No such file or directory\n"},
      {"configuration not XML", broken, "",
       "Config File Parsing Error !! \n[ERROR] " + broken +
           ": Fatal Error at line 3, column 1"},
      {"configuration a directory", files.db(), "",
       "Config File Parsing Error !! \n[ERROR] " + files.db() +
           ": a directory, not a regular file\n"},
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
    // An empty `plox` leaves the file as the tree or the previous row's reset left it.
    if (row.plox == "-")
      std::filesystem::remove(plox);
    else if (!row.plox.empty())
      WriteText(plox, row.plox);
    ProgramResult run = RunProgram(kProgram, {row.config});
    EXPECT_EQ(1, run.exit_status);
    EXPECT_NE(run.out.find(row.said), std::string::npos) << run.out;
    // A start that fails removes the pid file it wrote.
    EXPECT_FALSE(Exists(files.pid_path()));
    // Puts back a well-formed directory without members, so a removed or broken PLOX.xml cannot
    // cause the next row's failure.
    WriteText(plox, "<PLOX/>\n");
  }
}

}  // namespace

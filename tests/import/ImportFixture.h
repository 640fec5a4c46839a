// Shared pieces of the import tool's program tests: the stand-in's fixture
// (one schema, tables t1 and t2, primary section ID), document files written
// into a temporary directory, and a run of the real program whose request
// kinds are read back from the stand-in's log.
#ifndef TARVINO_TESTS_IMPORT_IMPORTFIXTURE_H_
#define TARVINO_TESTS_IMPORT_IMPORTFIXTURE_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "common/IconvString.h"
#include "support/MemberStandIn.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

// stored: extra fixture documents, a JSON list body.
inline std::string ImportFixtureJson(const std::string& stored = "",
                                     const std::string& faults = "{}") {
  return R"({"service_time": 1500,
    "schemas": [{"schema_name": "news",
                 "tables": [{"name": "t1", "id": 1}, {"name": "t2", "id": 2}],
                 "primary_sections": ["ID"]}],
    "documents": [)" + stored + R"(], "faults": )" + faults + "}";
}

// The tool's messages are EUC-KR; tests write them in UTF-8.
inline std::string Euc(const std::string& utf8) { return UECONVCODE(utf8); }

inline std::string Header(const std::string& encoding = "UTF-8") {
  return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<DOCGRP>\n";
}

inline std::string Doc(const std::string& attributes, const std::string& body) {
  return "<DOCUMENT " + attributes + ">\n" + body + "\n</DOCUMENT>\n";
}

inline std::string WriteDocFile(const TempDir& dir, const std::string& name,
                                const std::string& text) {
  const std::string path = (dir / name).string();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

struct ImportRun {
  ProgramResult result;
  std::vector<std::string> log;    // stand-in log lines of this run
  std::vector<std::string> kinds;  // their request kinds, in order
  bool Has(const std::string& text) const {
    return result.out.find(text) != std::string::npos;
  }
  int Count(const std::string& kind) const {
    return static_cast<int>(std::count(kinds.begin(), kinds.end(), kind));
  }
};

// Runs tarvino_import against the stand-in, in `cwd` when given.
inline ImportRun RunImport(MemberStandIn& server, std::vector<std::string> args,
                           const std::string& cwd = "") {
  const size_t before = server.LogLines().size();
  args.insert(args.begin(), {"-ip=127.0.0.1",
                             "-port=" + std::to_string(server.port())});
  const auto old = std::filesystem::current_path();
  if (!cwd.empty()) std::filesystem::current_path(cwd);
  ImportRun run;
  run.result = RunProgram(BinPath("tarvino_import"), args);
  if (!cwd.empty()) std::filesystem::current_path(old);
  const std::vector<std::string> lines = server.LogLines();
  const std::regex kind("\"kind\": \"([A-Z_]+)\"");
  for (size_t i = before; i < lines.size(); ++i) {
    run.log.push_back(lines[i]);
    std::smatch m;
    run.kinds.push_back(std::regex_search(lines[i], m, kind) ? m[1].str() : "?");
  }
  return run;
}

using Kinds = std::vector<std::string>;

#endif  // TARVINO_TESTS_IMPORT_IMPORTFIXTURE_H_

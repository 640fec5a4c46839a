// The golden analysis table: every row of tests/IDX/data/analysis_golden.txt
// through IDX_InitIDX on the analysis fixture, GetIndexFromOneWord and
// request 106, and the same words through tarvino_idxprobe's word mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "IDX/IDX.2001/IDX.h"
#include "IDX/MorpAnal/dict/src/UserDic.h"
#include "IDX/MorpAnal/src/AnalysisWorkspace.h"
#include "support/AnalysisFormat.h"
#include "support/DicGen.h"
#include "support/IndexTerms.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

std::vector<std::string> GoldenRows() {
  std::ifstream in(TARVINO_SOURCE_DIR "/tests/IDX/data/analysis_golden.txt");
  std::vector<std::string> rows;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') rows.push_back(line);
  return rows;
}

std::string WordOf(const std::string& row) { return row.substr(0, row.find('\t')); }

std::string Column(const std::string& row, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) at = row.find('\t', at) + 1;
  return row.substr(at, row.find('\t', at) - at);
}

// The terms request 106 makes of the word alone, as the golden table's last
// column holds them.
std::string Request106Column(const std::string& word) {
  std::string out;
  for (const std::string& term : IndexTerms(IDX_REQ_BY_MA, word))
    out += (out.empty() ? "" : " ") + term;
  return out.empty() ? "-" : out;
}

}  // namespace

TEST(Analysis, GoldenRows) {
  TempDir root;
  ASSERT_EQ(GenerateAnalysisKDic(root.str()), "");
  ASSERT_EQ(IDX_InitIDX(root.str().c_str()), 0);
  const std::vector<std::string> rows = GoldenRows();
  ASSERT_FALSE(rows.empty());
  for (const std::string& row : rows) {
    const std::string word = WordOf(row);
    EXPECT_EQ(GoldenRow(word) + "\t" + Request106Column(word), row);
  }
  IDX_CloseIDX();
  InitUserDicHeader(ProcessDictionaries());  // kept by the close; a leak checker would see it
}

// The dictionaries are only read once loaded: two threads, each with a
// workspace of its own, analyse the golden words at once and read them as
// one thread does.
TEST(Analysis, TwoThreadsReadTheGoldenWordsAsOneDoes) {
  TempDir root;
  ASSERT_EQ(GenerateAnalysisKDic(root.str()), "");
  ASSERT_EQ(IDX_InitIDX(root.str().c_str()), 0);
  ASSERT_EQ(IDX_PrepareDictionaries(), 0);
  std::vector<std::string> words;
  for (const std::string& row : GoldenRows()) words.push_back(WordOf(row));
  ASSERT_FALSE(words.empty());
  constexpr int kRounds = 20;
  auto run = [&] {
    auto ws = std::make_unique<AnalysisWorkspace>();
    std::vector<std::string> rows;
    for (int round = 0; round < kRounds; ++round)
      for (const std::string& word : words) rows.push_back(GoldenRow(*ws, word));
    return rows;
  };
  const std::vector<std::string> alone = run();
  std::vector<std::string> a, b;
  std::thread first([&] { a = run(); });
  std::thread second([&] { b = run(); });
  first.join();
  second.join();
  EXPECT_TRUE(a == alone);
  EXPECT_TRUE(b == alone);
  IDX_CloseIDX();
  InitUserDicHeader(ProcessDictionaries());
}

TEST(Analysis, ProbeWordModePrintsTheIndexColumn) {
  TempDir root;
  ASSERT_EQ(GenerateAnalysisKDic(root.str()), "");
  std::string input, expected;
  for (const std::string& row : GoldenRows()) {
    input += WordOf(row) + "\r\n";
    expected += WordOf(row) + "\t" + Column(row, 3) + "\n";
  }
  // A token the index method would not analyse, and an empty line.
  input += "가a\n\n";
  expected += "가a\t-\n\t-\n";
  std::string words = root.str() + "/words";
  std::ofstream(words) << input;
  ProgramResult r = RunProgram("/bin/sh", {"-c", BinPath("tarvino_idxprobe") + " " +
                                                     root.str() + " word < " + words});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, expected);
}

TEST(Analysis, ProbeWordModeWritesInBlocks) {
  // Counted with strace, where the machine has it and lets it trace.
  if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace";
  TempDir root;
  ASSERT_EQ(GenerateAnalysisKDic(root.str()), "");
  std::string input;
  int lines = 0;
  for (int pass = 0; pass < 5; ++pass)
    for (const std::string& row : GoldenRows()) {
      input += WordOf(row) + "\n";
      ++lines;
    }
  const std::string words = root.str() + "/words", trace = root.str() + "/trace";
  std::ofstream(words) << input;
  // A leak checker cannot run under ptrace: it is left out of a sanitized
  // probe here.
  ProgramResult r = RunProgram(
      "/bin/sh", {"-c", "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "
                        "strace -f -qq -e trace=write -o " + trace + " " +
                            BinPath("tarvino_idxprobe") + " " + root.str() + " word < " + words});
  std::ifstream in(trace);
  int writes = 0, traced = 0;
  for (std::string line; std::getline(in, line); ++traced)
    if (line.find("write(1,") != std::string::npos) ++writes;
  if (r.exit_status != 0 && traced == 0) GTEST_SKIP() << "strace cannot trace here: " << r.err;
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), lines);
  EXPECT_GT(writes, 0);
  EXPECT_LT(writes, lines / 10) << "one write per word or so";
}

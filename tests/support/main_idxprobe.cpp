// tarvino_idxprobe: test support that shows what the analyser's dictionaries
// answer, over the dictionaries below a product root (ROOT/lib/k_dic, loaded
// by IDX_InitIDX; run it in a private IPC namespace).
//
//   tarvino_idxprobe ROOT search WORD...
//   tarvino_idxprobe ROOT word < WORDS
//
// Every match of every dictionary for each UTF-8 word, one line each, fields
// separated by tabs:
//   WORD main|user LEN/JONG CODE[,CODE...]   prefix matches of the word
//   WORD josa|eomi|bojo LEN/JONG CODE        prefix matches of the word
//   WORD ntail|ptail|btail LEN CONTENT        matches of the reversed word
//   WORD cn LEN CONTENT                       prefix matches of the word
// and "WORD<TAB>-" for a word that does not convert or matches nothing.
//
// The word mode reads one UTF-8 word a line ("\n" or "\r\n") and prints
// one line for each, WORD<TAB>ENTRIES: the index words GetIndexFromOneWord
// selects, as support/AnalysisFormat.h describes ("-" when it returned 0).
// Checks outside the tests read these lines: their form stays as it is.
//
// A request code in place of the mode runs the request mode
// (support/ProbeRequestMode.h).
//
// A failed IDX_InitIDX prints "init: " and its code on standard error and
// exits 1.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "IDX/IDX.2001/IDX.h"
#include "IDX/MorpAnal/dict/src/DicSearch.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/dict/src/TailDicSearch.h"
#include "IDX/MorpAnal/dict/src/UserDic.h"
#include "common/IconvString.h"
#include "support/AnalysisFormat.h"
#include "support/DicGen.h"
#include "support/ProbeRequestMode.h"

namespace {

std::vector<std::string> SearchLines(const std::string& word) {
  std::vector<std::string> lines;
  std::string euc = ToEucKr(word);
  HANGUL w[kMaxWordUnits];
  int bucket = -1;
  int n = euc.empty() ? 0 : MakeHanBuf(euc.c_str(), w, kMaxWordUnits, &bucket);
  if (n == 0) return lines;
  auto emit = [&](const char* dict, const std::string& rest) {
    lines.push_back(word + "\t" + dict + "\t" + rest);
  };

  DIC_RESULT dic[kMaxDicResults];
  std::uint16_t count = 0;
  const DictionaryStore& store = ProcessDictionaries();
  using MainSearchFn = int (*)(const DictionaryStore&, const HANGUL*, int, int, DIC_RESULT*,
                               std::uint16_t*);
  const std::pair<const char*, MainSearchFn> mains[] = {{"main", SearchDic},
                                                        {"user", SearchUserDic}};
  for (const auto& [name, search] : mains) {
    search(store, w, n, bucket, dic, &count);
    for (int i = 0; i < count; ++i) {
      std::string codes;
      for (int c = 0; c < kMaxGroupCodes && dic[i].info[c] != 0; ++c)
        codes += (c ? "," : "") + std::to_string(dic[i].info[c]);
      emit(name, std::to_string(dic[i].len) + "/" + std::to_string(dic[i].jong) +
                     "\t" + codes);
    }
  }

  JEDIC_RESULT je[kMaxJeDicResults];
  using JeSearchFn = int (*)(const DictionaryStore&, const HANGUL*, int, int, JEDIC_RESULT*,
                             std::uint16_t*);
  const std::pair<const char*, JeSearchFn> jes[] = {{"josa", SearchJosaInTrieDic},
                                                    {"eomi", SearchEomiInTrieDic},
                                                    {"bojo", SearchBojoInTrieDic}};
  for (const auto& [name, search] : jes) {
    count = 0;
    search(store, w, n, GetJosaHeaderIndex(w[0]), je, &count);
    for (int i = 0; i < count; ++i)
      emit(name, std::to_string(je[i].len) + "/" + std::to_string(je[i].jong) +
                     "\t" + std::to_string(je[i].info));
  }

  TAILDIC_RESULT tails[kMaxTailResults];
  char content[256];
  HANGUL reversed[kMaxWordUnits];
  std::reverse_copy(w, w + n, reversed);
  const char* tail_names[] = {"ntail", "ptail", "btail"};
  for (int mode = kNounTail; mode <= kBoundaryTail; ++mode) {
    count = 0;
    SearchTAILDic(store, reversed, n, GetTailHeaderIndex(reversed[0]), tails, &count, mode);
    for (int i = 0; i < count; ++i) {
      GetTAILContent(store, tails[i].InfoStart, tails[i].InfoLen, content, mode);
      emit(tail_names[mode - 1], std::to_string(tails[i].len) + "\t" + EUCONVCODE(content));
    }
  }
  SearchCNDic(store, w, n, bucket, tails, &count);
  for (int i = 0; i < count; ++i) {
    GetCNContent(store, tails[i].InfoStart, tails[i].InfoLen, content);
    emit("cn", std::to_string(tails[i].len) + "\t" + EUCONVCODE(content));
  }
  return lines;
}

int Usage() {
  std::fputs("usage: tarvino_idxprobe ROOT search WORD...\n"
             "       tarvino_idxprobe ROOT word < WORDS\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (IsRequestMode(argc, argv)) return RunRequestMode(argc, argv);
  const bool search = argc >= 3 && std::strcmp(argv[2], "search") == 0;
  const bool word = argc == 3 && std::strcmp(argv[2], "word") == 0;
  if (!search && !word) return Usage();
  int rc = IDX_InitIDX(argv[1]);
  EndIfDictionariesFatal();
  if (rc != 0) {
    std::fprintf(stderr, "init: %d\n", rc);
    return 1;
  }
  if (word) {
    // std::cin is tied to std::cout, whose flush empties stdout's buffer:
    // every line read would write the lines before it one at a time.
    std::cin.tie(nullptr);
    std::string line;
    while (std::getline(std::cin, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::printf("%s\n", IndexLine(line).c_str());
    }
  }
  for (int a = 3; a < argc; ++a) {
    std::vector<std::string> lines = SearchLines(argv[a]);
    if (lines.empty()) lines.push_back(std::string(argv[a]) + "\t-");
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  }
  IDX_CloseIDX();
  // The user dictionary lives until the process ends; freeing it here keeps
  // leak checkers quiet, since its roots sit in a mapped block they do not
  // scan.
  InitUserDicHeader(ProcessDictionaries());
  return 0;
}

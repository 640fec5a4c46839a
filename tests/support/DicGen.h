// Test dictionary generator: turns a small UTF-8 word list into every file of
// a dictionary directory ("lib/k_dic") in the analyser's binary format.
// Word-list lines (blank lines and lines starting with "#" are skipped):
//   MAIN|JOSA|EOMI|BOJO <word> <code>...     one trie entry with its codes
//   NTAIL|PTAIL|BTAIL <word> <content>       keyed by the word reversed
//   CN <word> <content>                      keyed from the word's start
//   USER <text>                              one line of "USERDIC.DIC"
// Contents are stored as given (EUC-KR); the analyser reads them as
//   NTAIL  text/tag+text/tag..._...&count   (readings separated by "_")
//   PTAIL  stemtag|text/tag+...&count
//   BTAIL  anything&count
//   CN     text_L text_L...|...             (L: the morpheme's class letter)
// Returns an empty string on success, else what went wrong.
#ifndef TARVINO_TESTS_DICGEN_H_
#define TARVINO_TESTS_DICGEN_H_

#include <string>
#include <string_view>

std::string GenerateDictionaries(std::string_view word_list,
                                 const std::string& out_dir);
std::string GenerateDictionariesFromFile(const std::string& word_list_path,
                                         const std::string& out_dir);

// The test dictionaries of k_dic_words.txt (beside this file) in
// root/lib/k_dic, the directory IDX_InitIDX(root) loads. Programs that load
// them touch the fixed segment keys: run them in a private IPC namespace.
std::string GenerateTestKDic(const std::string& root);

// The analysis fixture, tests/IDX/data/k_dic_analysis.txt, in
// root/lib/k_dic; as GenerateTestKDic.
std::string GenerateAnalysisKDic(const std::string& root);

// UTF-8 text as EUC-KR bytes; empty when it does not convert.
std::string ToEucKr(std::string_view utf8);

#endif  // TARVINO_TESTS_DICGEN_H_

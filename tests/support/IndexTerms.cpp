/*
 * Sends requests to the IDX entry points, turning the returned postings into strings in one helper
 * and managing stop words in the other.
 */
#include "support/IndexTerms.h"

std::vector<std::string> IndexTerms(unsigned char req, std::string value,
                                    const STRUCT_OPTION_IDX& opt,
                                    int start_word, bool c_type) {
  std::vector<POSTINFO> posts(4096);
  const int n = IDX_MainProcCapped(req, value.data(), posts.data(),
                                   posts.size(), start_word, opt);
  std::vector<std::string> terms;
  for (int i = 0; i < n; ++i) {
    const POSTINFO& p = posts[static_cast<std::size_t>(i)];
    std::string term(p.key, p.keyLen);
    term += "/" + std::to_string(p.psgNum) + "/" + std::to_string(p.wordNum);
    if (c_type) term += "/" + std::to_string(p.c_type);
    terms.push_back(term);
  }
  return terms;
}

bool ActivateOnlyStopWords(const std::string& name, const std::string& words) {
  std::string block = name;
  // Pads the name with zero bytes, or cuts it, to kPostKeyBytes, so the words start at a fixed
  // offset. The same block then names the set to activate, which must already be registered.
  block.resize(kPostKeyBytes, '\0');
  std::string reg = block + words;
  POSTINFO post{};
  STRUCT_OPTION_IDX opt{};
  return IDX_MainProc(IDX_REQ_REGISTER_STOPWORDS, reg.data(), &post, 0, opt) == 1 &&
         IDX_MainProc(IDX_REQ_ACTIVATE_STOPWORDS, block.data(), &post, 0, opt) == 1;
}

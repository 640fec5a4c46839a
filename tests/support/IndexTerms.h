// Test support: one IDX_MainProc request over a value, its terms as text
// ("KEY/PSGNUM/WORDNUM", with "/CTYPE" on request) so a table of cases can
// compare them at a glance. The result array holds 4,096 terms.
#ifndef TARVINO_TESTS_SUPPORT_INDEXTERMS_H_
#define TARVINO_TESTS_SUPPORT_INDEXTERMS_H_

#include <string>
#include <vector>

#include "IDX/IDX.2001/IDX.h"

std::vector<std::string> IndexTerms(unsigned char req, std::string value,
                                    const STRUCT_OPTION_IDX& opt = {},
                                    int start_word = 0, bool c_type = false);

// Registers `words` as the stop-word set `name` and makes it the only
// active set; false when a request failed.
bool ActivateOnlyStopWords(const std::string& name, const std::string& words);

#endif  // TARVINO_TESTS_SUPPORT_INDEXTERMS_H_

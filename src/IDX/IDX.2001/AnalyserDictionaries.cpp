#include "AnalyserDictionaries.h"

#include <sys/stat.h>

// Until the dictionary store is linked in, nothing is loaded: a directory
// that exists counts as loaded, so the Hanja tables beside the dictionaries
// are still read, and a missing one is the indexer's "not initialized".
void ResetAnalyserDictionaries() {}

int LoadAnalyserDictionaries(const char* dicDir) {
  struct stat st {};
  return ::stat(dicDir, &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

void ReleaseAnalyserDictionaries() {}

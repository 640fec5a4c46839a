#include "AnalyserDictionaries.h"

#include "DicStore.h"

void ResetAnalyserDictionaries() {
  // A second start in one process must not lose what the first one holds.
  ClearDic();
  InitDicHeader();
}

int LoadAnalyserDictionaries(const char* dicDir) {
  return LoadDictionary(dicDir);
}

void ReleaseAnalyserDictionaries() { ClearDic(); }

#include "IDX/IDX.2001/AnalyserDictionaries.h"

#include "IDX/MorpAnal/dict/src/DicShmLock.h"
#include "IDX/MorpAnal/dict/src/DicStore.h"

void ResetAnalyserDictionaries() {
  // A second start in one process must not lose what the first one holds.
  ClearDic();
  InitDicHeader();
}

int LoadAnalyserDictionaries(const char* dicDir) {
  return LoadDictionary(dicDir);
}

std::string AnalyserDictionariesLockBusy() {
  const std::string& path = DicShmLockBusyPath();
  return path.empty() ? std::string() : DicShmLockBusyText(path);
}

void ReleaseAnalyserDictionaries() { ClearDic(); }

void DeferAnalyserDictionaryTables() { DeferDicTables(true); }

/*
 * Passes the indexer's reset, load, prepare and release on to the one store that
 * ProcessDictionaries returns, and turns the DicStatus of a load or prepare into 1 or 0 plus an
 * end status.
 */
#include "IDX/IDX.2001/AnalyserDictionaries.h"

#include "IDX/MorpAnal/dict/src/DicShmLock.h"
#include "IDX/MorpAnal/dict/src/DicStore.h"

void ResetAnalyserDictionaries() {
  // A second start in one process must not lose what the first one holds.
  DictionaryStore& store = ProcessDictionaries();
  // Must run before InitDicHeader: once the headers are zeroed, nothing tells what there is to
  // release.
  ClearDic(store);
  InitDicHeader(store);
}

int LoadAnalyserDictionaries(const char* dicDir, int* end_status) {
  const DicStatus s = LoadDictionary(ProcessDictionaries(), dicDir);
  *end_status = s.end_status;
  return s.loaded ? 1 : 0;
}

std::string AnalyserDictionariesLockBusy() {
  const std::string& path = DicShmLockBusyPath();
  return path.empty() ? std::string() : DicShmLockBusyText(path);
}

void ReleaseAnalyserDictionaries() { ClearDic(ProcessDictionaries()); }

void DeferAnalyserDictionaryTables() {
  ProcessDictionaries().defer_tables = true;
}

int PrepareAnalyserDictionaries(int* end_status) {
  const DicStatus s = PrepareDicTables(ProcessDictionaries());
  *end_status = s.end_status;
  return s.loaded ? 1 : 0;
}
